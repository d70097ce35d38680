"""The costs of a loan in a real browser: headless Chromium through Selenium
fills the schedule form with the home's answers from the keyboard and reads
the whole monthly payment, at a desktop's width and at a phone's, where
nothing may stand wider than the page; screenshots of each are saved.

usage: costs_browser_test.py QUORVALEX SCREENSHOT_FOLDER"""
import json
import os
import sys
import unittest
import urllib.parse
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

from served import HOME, OFFERS, SHARED, BrowserCase, ServedCase

FOLDER = None

# The widths of a laptop's screen and of a phone's.
SIZES = [(1366, 768), (390, 844)]

# The answers of the whole payment's test, with extra principal.
HOME_WITH_EXTRA = dict(HOME, extra="300")


class InTheBrowser(BrowserCase):
    def size(self, width, height):
        """The viewport of a device that wide: a window cannot be made as
        narrow as a phone."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1,
                                     "mobile": width < 600})

    def submit(self, form_field):
        page = self.driver.find_element(By.TAG_NAME, "html")
        self.driver.find_element(By.ID, form_field).send_keys(Keys.ENTER)
        WebDriverWait(self.driver, 20).until(expected_conditions.staleness_of(page))
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_script("return document.readyState") == "complete")

    def fill(self, prefix, answers):
        for name, value in answers.items():
            label = self.driver.find_element(By.CSS_SELECTOR, 'label[for="%s-%s"]' % (prefix, name))
            field = self.driver.find_element(By.ID, label.get_attribute("for"))
            # A folded group is opened as a person does, by its summary.
            group = self.driver.execute_script("return arguments[0].closest('details:not([open])')", field)
            if group is not None:
                group.find_element(By.TAG_NAME, "summary").click()
            field.clear()
            field.send_keys(value)

    def fits(self, element_id):
        """Nothing of the section is wider than the page, nor scrolls inside it."""
        overflow = self.driver.execute_script(
            "var s = document.getElementById(arguments[0]);"
            "var wide = [].slice.call(s.querySelectorAll('*')).filter(function (e) {"
            "  return e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX != 'visible'; });"
            "return [document.documentElement.scrollWidth > window.innerWidth, wide.length];", element_id)
        self.assertEqual(overflow, [False, 0])

    def shoot(self, element_id, name, width):
        self.driver.execute_script("document.getElementById(arguments[0]).scrollIntoView()", element_id)
        self.driver.save_screenshot(os.path.join(FOLDER, "%s-%d.png" % (name, width)))

    def test_the_whole_monthly_payment_at_both_widths(self):
        json_route = self.server.url + "/schedule.json?" + urllib.parse.urlencode(HOME_WITH_EXTRA)
        with urllib.request.urlopen(json_route) as reply:
            housing = json.load(reply)["housing"]
        for width, height in SIZES:
            with self.subTest(width=width):
                self.size(width, height)
                self.driver.get(self.server.url + "/")
                self.fill("s", HOME_WITH_EXTRA)
                self.submit("s-home-price")
                total = self.driver.find_element(By.ID, "whole-payment-total").text
                self.assertEqual(total, "${:,.2f} a month".format(housing["first_payment"]["total"]))
                rows = self.driver.find_elements(By.CSS_SELECTOR, "#whole-payment-parts tbody tr")
                self.assertEqual([row.find_element(By.TAG_NAME, "th").text for row in rows],
                                 ["Principal and interest", "Property tax", "Homeowners insurance", "HOA dues",
                                  "Mortgage insurance", "Total"])
                bar = self.driver.find_element(By.ID, "whole-payment-bar")
                self.assertGreater(bar.size["width"], 0.8 * min(width, 992) - 80)
                notes = [note.text for note in self.driver.find_elements(By.CSS_SELECTOR, "#whole-payment-notes li")]
                self.assertIn("Mortgage insurance ends August 2031 (78% of the original value), after 80 payments "
                              "of $82.35", notes)
                self.assertTrue(any(note.startswith("The borrower may ask to cancel it from ") for note in notes))
                self.fits("whole-payment")
                self.shoot("whole-payment", "whole-payment", width)


    def test_three_offers_side_by_side_at_both_widths(self):
        with urllib.request.urlopen(self.server.url + "/compare.json?" +
                                    urllib.parse.urlencode(dict(SHARED, **OFFERS))) as reply:
            offers = json.load(reply)["offers"]
        for width, height in SIZES:
            with self.subTest(width=width):
                self.size(width, height)
                self.driver.get(self.server.url + "/compare")
                self.fill("c", dict(SHARED, **OFFERS))
                self.submit("c-offer1-rate")
                self.assertTrue(self.driver.current_url.startswith(self.server.url + "/compare?"))
                chart = self.driver.find_element(By.ID, "cost-chart")
                self.assertGreater(self.driver.execute_script("return arguments[0].naturalWidth", chart), 0)
                if width > 600:
                    # The offers as columns, their APRs as the JSON has them.
                    headings = [cell.text for cell in self.driver.find_elements(By.CSS_SELECTOR, "#offers-table th[scope=col]")]
                    self.assertEqual(headings, ["Bank A", "Bank B", "Credit Union"])
                    apr = [row for row in self.driver.find_elements(By.CSS_SELECTOR, "#offers-table tbody tr")
                           if row.find_element(By.TAG_NAME, "th").text == "APR"][0]
                    self.assertEqual([cell.text for cell in apr.find_elements(By.TAG_NAME, "td")],
                                     ["%g%%" % offer["apr"] for offer in offers])
                else:
                    # An offer under the other on a phone.
                    cards = self.driver.find_elements(By.CSS_SELECTOR, ".offer-card h3")
                    self.assertEqual([card.text for card in cards], ["Bank A", "Bank B", "Credit Union"])
                    self.assertFalse(self.driver.find_element(By.ID, "offers-table").is_displayed())
                self.fits("offers")
                self.shoot("offers", "compare", width)


if __name__ == "__main__":
    ServedCase.command = sys.argv.pop(1)
    FOLDER = sys.argv.pop(1)
    unittest.main()
