"""The web page in a real browser: headless Chromium driven by Selenium fills
the form with the keyboard, reads the summary and the year table, finds the
chart, opens a year's months, is refused a value and finds the message by
its field; a screenshot of the result page is saved.

usage: browser_test.py QUORVALEX SCREENSHOT.png"""
import json
import os
import shutil
import sys
import tempfile
import unittest
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from served import Served

COMMAND = None
SCREENSHOT = None

TERMS = {"amount": "100000", "rate": ".12", "years": "30", "first-month": "1", "first-year": "1986", "tax": ".22",
         "name": "JOSÉ GARCÍA MUÑOZ", "street": "12 ELM STREET", "city": "SPRINGFIELD, IL 62701",
         "date": "12-20-2026"}


def browser(profile):
    options = webdriver.ChromeOptions()
    for flag in ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--no-first-run", "--disable-sync", "--window-size=1100,1900", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    # Chromium's sandbox does not start as root; anyone else keeps it.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"), options=options)


class InTheBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Served(COMMAND)
        cls.profile = tempfile.mkdtemp(prefix="quorvalex-chromium-")
        cls.driver = browser(cls.profile)
        cls.driver.set_page_load_timeout(30)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        cls.server.stop()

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

    def test_an_adjustable_rate_and_its_worst_case_at_two_widths(self):
        """A 5/1 ARM in its worst case, shown at a laptop's width and a
        phone's: its changes and highest payment, each screenshot saved beside
        the result page's."""
        driver = self.driver
        arm = {"kind": "adjustable", "amount": "216000", "rate": "3%", "years": "30", "first-month": "1",
               "first-year": "2026", "fixed-years": "5", "margin": "2.25%", "first-cap": "2%", "periodic-cap": "2%",
               "lifetime-cap": "5%", "worst-case": "yes", "name": "ANA RIVERA", "date": "12-20-2026"}
        folder = os.path.dirname(SCREENSHOT)
        try:
            for width, height in [(1366, 768), (390, 844)]:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": 1,
                                        "mobile": width < 600})
                driver.get(self.server.url + "/schedule?" + urllib.parse.urlencode(arm))
                rows = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                        for row in driver.find_elements(By.CSS_SELECTOR, "#changes tbody tr")]
                # Derived apart in Python's decimal: each payment computed again
                # over the payments left, interest to the cent.
                self.assertEqual([row[2] for row in rows], ["910.66", "1122.64", "1349.95", "1467.45"])
                highest = dict(zip([term.text for term in driver.find_elements(By.CSS_SELECTOR, "#highest dt")],
                                   [value.text for value in driver.find_elements(By.CSS_SELECTOR, "#highest dd")]))
                self.assertEqual(highest["Highest possible payment"], "1467.45")
                # Nothing wider than the screen but the tables that scroll in their own box.
                self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth"), width)
                driver.execute_script("document.getElementById('changes').scrollIntoView()")
                driver.save_screenshot(os.path.join(folder, "arm-worst-case-%dx%d.png" % (width, height)))
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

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
    COMMAND = sys.argv.pop(1)
    SCREENSHOT = sys.argv.pop(1)
    unittest.main()
