"""The web page in a real browser: headless Chromium driven by Selenium fills
the form with the keyboard, reads the summary and the year table, finds the
chart, opens a year's months, is refused a value and finds the message by
its field; a screenshot of the result page is saved.

usage: browser_test.py QUORVALEX SCREENSHOT.png"""
import json
import sys
import unittest
import urllib.parse
import urllib.request

from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from served import BrowserCase, ServedCase

SCREENSHOT = None

TERMS = {"amount": "100000", "rate": ".12", "years": "30", "first-month": "1", "first-year": "1986", "tax": ".22",
         "name": "JOSÉ GARCÍA MUÑOZ", "street": "12 ELM STREET", "city": "SPRINGFIELD, IL 62701",
         "date": "12-20-2026"}


class InTheBrowser(BrowserCase):
    def fill(self, terms):
        """Types each answer into its field, found by its label."""
        driver = self.driver
        Select(driver.find_element(By.ID, "s-kind")).select_by_visible_text("conventional")
        for name, value in terms.items():
            label = driver.find_element(By.CSS_SELECTOR, 'label[for="s-%s"]' % name)
            field = driver.find_element(By.ID, label.get_attribute("for"))
            field.clear()
            field.send_keys(value)
        # Enter in a field submits its form, as from the keyboard alone; the
        # answer is read once the page it brings has replaced this one.
        page = driver.find_element(By.TAG_NAME, "html")
        driver.find_element(By.ID, "s-amount").send_keys(Keys.ENTER)
        WebDriverWait(driver, 20).until(expected_conditions.staleness_of(page))
        WebDriverWait(driver, 20).until(lambda d: d.execute_script("return document.readyState") == "complete")

    def test_the_form_the_result_and_a_refusal(self):
        driver = self.driver
        driver.get(self.server.url + "/")
        self.fill(TERMS)
        self.assertTrue(driver.current_url.startswith(self.server.url + "/schedule?"))

        summary = dict(zip([term.text for term in driver.find_elements(By.CSS_SELECTOR, "#summary dt")],
                           [value.text for value in driver.find_elements(By.CSS_SELECTOR, "#summary dd")]))
        with urllib.request.urlopen(self.server.url + "/schedule.json?" + urllib.parse.urlencode(TERMS)) as reply:
            schedule = json.load(reply)
        self.assertEqual(summary["Payments"], "360")
        self.assertEqual(summary["Level payment"], "%.2f" % schedule["summary"]["level_payment"])
        self.assertEqual(summary["Last payment"], "%.2f" % schedule["summary"]["last_payment"])
        self.assertEqual(summary["Paid off"], "December 2015")

        years = driver.find_elements(By.CSS_SELECTOR, "#years tbody tr")
        self.assertEqual(len(years), 30)
        first = [cell.text for cell in years[0].find_elements(By.TAG_NAME, "td")]
        self.assertEqual(first[:3], ["1986", "%.2f" % schedule["years"][0]["principal"],
                                     "%.2f" % schedule["years"][0]["interest"]])

        chart = driver.find_element(By.ID, "chart")
        self.assertGreater(driver.execute_script("return arguments[0].naturalWidth", chart), 0)
        self.assertTrue(chart.get_attribute("alt"))

        months = driver.find_elements(By.CSS_SELECTOR, "#months details")[1]
        months.find_element(By.TAG_NAME, "summary").send_keys(Keys.ENTER)
        rows = months.find_elements(By.CSS_SELECTOR, "tbody tr")
        self.assertEqual(len(rows), 12)
        self.assertEqual(rows[0].find_elements(By.TAG_NAME, "td")[1].text, "January")
        driver.execute_script("window.scrollTo(0, 0)")
        driver.save_screenshot(SCREENSHOT)

        driver.find_element(By.LINK_TEXT, "Change the terms").click()
        self.assertEqual(driver.find_element(By.ID, "s-name").get_attribute("value"), TERMS["name"])
        self.fill({"rate": "150"})
        field = driver.find_element(By.ID, "s-rate")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        message = driver.find_element(By.ID, field.get_attribute("aria-describedby"))
        self.assertEqual(message.text, "rate 150: must be below 100%")
        self.assertEqual(field.get_attribute("value"), "150")

    def test_a_name_with_markup_shows_as_typed_and_runs_nothing(self):
        driver = self.driver
        driver.get(self.server.url + "/")
        self.fill(dict(TERMS, name="<script>alert(1)</script><img src=x onerror=alert(2)>"))
        with self.assertRaises(NoAlertPresentException):
            driver.switch_to.alert.text
        self.assertEqual(driver.find_element(By.TAG_NAME, "h1").text,
                         "Mortgage schedule for <script>alert(1)</script><img src=x onerror=alert(2)>")
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "main img:not(#chart)"), [])

    def test_the_payment_calculator(self):
        driver = self.driver
        driver.get(self.server.url + "/")
        for name, value in [("amount", "100000"), ("rate", ".12"), ("years", "30"), ("per-year", "12")]:
            driver.find_element(By.ID, "p-" + name).send_keys(value)
        driver.find_element(By.ID, "p-per-year").send_keys(Keys.ENTER)
        code, out, _ = self.server.run("payment", "--amount", "100000", "--rate", ".12", "--years", "30")
        self.assertEqual(code, 0)
        self.assertEqual(driver.find_element(By.ID, "payment").text, out.decode().strip())


if __name__ == "__main__":
    ServedCase.command = sys.argv.pop(1)
    SCREENSHOT = sys.argv.pop(1)
    unittest.main()
