"""The web page in a real browser: headless Chromium driven by Selenium fills
the form with the keyboard, reads the answer and the year table, finds the
chart, opens a year's months, is refused a value and finds the message by
its field. Then each page at a desktop's 1366x768 and a phone's 390x844:
axe-core (web/tests/node_modules, installed by tools/install-deps.sh
browser) finds no violation, nothing is wider than the screen, the chart's
labels are 11 px or more, a refusal takes the focus; a screenshot of each
is saved in SCREENS.

usage: browser_test.py QUORVALEX SCREENS"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import urllib.request

from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from served import HOME, OFFERS, SHARED, BrowserCase, ServedCase

SCREENS = None
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")

def dollars(figure):
    return ("-$" if figure < 0 else "$") + "{:,.2f}".format(abs(figure))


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
            # A folded group is opened as a person does, by its summary.
            group = driver.execute_script("return arguments[0].closest('details:not([open])')", field)
            if group is not None:
                group.find_element(By.TAG_NAME, "summary").click()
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
        # The answer first: the monthly payment, in dollars.
        self.assertEqual(" ".join(driver.find_element(By.ID, "summary-headline").text.split()),
                         "Monthly payment " + dollars(schedule["summary"]["level_payment"]))
        self.assertEqual(summary["Payments"], "360")
        self.assertEqual(summary["Last payment"], dollars(schedule["summary"]["last_payment"]))
        self.assertEqual(summary["Paid off"], "December 2015")

        years = driver.find_elements(By.CSS_SELECTOR, "#years tbody tr")
        self.assertEqual(len(years), 30)
        first = [cell.text for cell in years[0].find_elements(By.TAG_NAME, "td")]
        self.assertEqual(first[:4], ["1986", dollars(schedule["years"][0]["principal"]),
                                     dollars(schedule["years"][0]["interest"]),
                                     dollars(schedule["payments"][11]["balance"])])

        chart = driver.find_element(By.ID, "chart")
        self.assertGreater(driver.execute_script("return arguments[0].naturalWidth", chart), 0)
        self.assertTrue(chart.get_attribute("alt"))

        months = driver.find_elements(By.CSS_SELECTOR, "#months details")[1]
        months.find_element(By.TAG_NAME, "summary").send_keys(Keys.ENTER)
        rows = months.find_elements(By.CSS_SELECTOR, "tbody tr")
        self.assertEqual(len(rows), 12)
        self.assertEqual(rows[0].find_elements(By.TAG_NAME, "td")[1].text, "January")
        driver.execute_script("window.scrollTo(0, 0)")

        driver.find_element(By.LINK_TEXT, "Change the terms").click()
        self.assertEqual(driver.find_element(By.ID, "s-name").get_attribute("value"), TERMS["name"])
        self.fill({"rate": "150"})
        field = driver.find_element(By.ID, "s-rate")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        message = driver.find_element(By.ID, field.get_attribute("aria-describedby"))
        self.assertEqual(message.text, "rate 150: must be below 100%")
        self.assertEqual(field.get_attribute("value"), "150")
        # The keyboard is at the summary of the refusals, whose link leads to the field.
        self.assertTrue(driver.title.startswith("Error: "))
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "error-summary")
        driver.find_element(By.CSS_SELECTOR, '#error-summary a[href="#s-rate"]').send_keys(Keys.ENTER)
        self.assertTrue(driver.current_url.endswith("#s-rate"))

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
        phone's: its changes and highest payment (its screenshots and axe's
        look are those of every page, below)."""
        driver = self.driver
        try:
            for width, height in [(1366, 768), (390, 844)]:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": 1,
                                        "mobile": width < 600})
                driver.get(self.server.url + "/schedule?" + urllib.parse.urlencode(ARM))
                rows = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                        for row in driver.find_elements(By.CSS_SELECTOR, "#changes tbody tr")]
                # Derived apart in Python's decimal: each payment computed again
                # over the payments left, interest to the cent.
                self.assertEqual([row[2] for row in rows], ["$910.66", "$1,122.64", "$1,349.95", "$1,467.45"])
                highest = dict(zip([term.text for term in driver.find_elements(By.CSS_SELECTOR, "#highest dt")],
                                   [value.text for value in driver.find_elements(By.CSS_SELECTOR, "#highest dd")]))
                self.assertEqual(highest["Highest possible payment"], "$1,467.45")
                self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth"), width)
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_the_payment_calculator(self):
        driver = self.driver
        driver.get(self.server.url + "/")
        for name, value in [("amount", "$100,000"), ("rate", "12%"), ("years", "30"), ("per-year", "12")]:
            driver.find_element(By.ID, "p-" + name).send_keys(value)
        page = driver.find_element(By.TAG_NAME, "html")
        driver.find_element(By.ID, "p-per-year").send_keys(Keys.ENTER)
        WebDriverWait(driver, 20).until(expected_conditions.staleness_of(page))
        code, out, _ = self.server.run("payment", "--amount", "100000", "--rate", ".12", "--years", "30")
        self.assertEqual(code, 0)
        # The answer is a page of its own, the payment first, in dollars.
        self.assertEqual(driver.find_element(By.ID, "payment").text, dollars(float(out.decode())))
        self.assertEqual(driver.find_element(By.TAG_NAME, "h1").text, "The monthly payment")


ARM = {"kind": "adjustable", "amount": "216000", "rate": "3%", "years": "30", "first-month": "1",
       "first-year": "2026", "fixed-years": "5", "margin": "2.25%", "first-cap": "2%", "periodic-cap": "2%",
       "lifetime-cap": "5%", "worst-case": "yes", "name": "ANA RIVERA", "date": "12-20-2026"}
LOAN = {"amount": "$300,000", "rate": "6.5%", "years": "30", "first-month": "1", "first-year": "2027",
        "name": "Maria Lopez", "street": "12 Elm Street", "city": "Springfield, IL 62701", "date": "01-03-2027"}
# Each page a person meets, as the form's fields bring it.
PAGES = [
    ("form", "/"),
    ("refusal", "/schedule?" + urllib.parse.urlencode(dict(LOAN, amount="-5", rate="150", years="90"))),
    ("result", "/schedule?" + urllib.parse.urlencode(dict(LOAN, tax="22%"))),
    ("what-if", "/schedule?" + urllib.parse.urlencode(dict(LOAN, extra="200", lump="10000@06-2030"))),
    ("balloon", "/schedule?" + urllib.parse.urlencode(dict(LOAN, kind="balloon", years="7",
                                                           **{"payment-rate": "6.5%", "amortized-years": "30"}))),
    ("adjustable", "/schedule?" + urllib.parse.urlencode(ARM)),
    ("whole-payment", "/schedule?" + urllib.parse.urlencode(dict(HOME, name="Ann O'Neil", date="12-20-2026"))),
    ("cost-of-credit", "/schedule?" + urllib.parse.urlencode(dict(HOME, **{"closing-date": "12-16-2024", "points": "1",
                                                                           "fees": "1500", "disclosed-apr": "4.6%"}))),
    ("compare", "/compare?" + urllib.parse.urlencode(dict(SHARED, **OFFERS))),
    ("compare-refusal", "/compare?" + urllib.parse.urlencode(dict(SHARED, **dict(OFFERS, **{"offer2-rate": "150"})))),
    ("payment", "/payment?" + urllib.parse.urlencode({"amount": "$300,000", "rate": "6.5%", "years": "30"})),
]
SCREENS_OF = [("desktop", 1366, 768), ("phone", 390, 844)]

# The element reaching furthest right outside a scrolling region, and the
# regions' widths: what a screen narrower than the page would hide.
WIDEST = """
let widest = {right: 0, what: ''};
const regions = [];
for (const e of document.querySelectorAll('body *')) {
  if (e.closest('.scroll') !== e && e.closest('.scroll')) continue;
  const box = e.getBoundingClientRect();
  if (box.width === 0 || getComputedStyle(e).clipPath !== 'none') continue;
  if (box.right > widest.right) widest = {right: Math.round(box.right), what: e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + (e.className && typeof e.className === 'string' ? '.' + e.className.split(' ')[0] : '')};
  if (e.classList.contains('scroll')) regions.push(Math.round(e.scrollWidth));
}
return {viewport: innerWidth, page: document.documentElement.scrollWidth, widest: widest, regions: regions};
"""


@unittest.skipUnless(os.path.exists(AXE), "axe-core is not installed: tools/install-deps.sh browser installs it")
class EveryPageAtTwoWidths(BrowserCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(AXE) as script:
            cls.axe = script.read()
        os.makedirs(SCREENS, exist_ok=True)

    def screen(self, width, height):
        # The viewport itself, a phone's being a mobile one.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})

    def violations(self):
        self.driver.execute_script(self.axe)
        return self.driver.execute_async_script(
            "const done = arguments[0];"
            "axe.run(document).then(r => done(r.violations.map(v => [v.id, v.nodes.map(n => n.target.join(' '))])))")

    def save(self, name):
        self.driver.save_screenshot(os.path.join(SCREENS, name + ".png"))

    def test_no_violation_and_nothing_hidden(self):
        driver = self.driver
        for screen, width, height in SCREENS_OF:
            for name, path in PAGES:
                with self.subTest(screen=screen, page=name):
                    self.screen(width, height)
                    driver.get(self.server.url + path)
                    self.save("%s-%s" % (name, screen))
                    self.assertEqual(self.violations(), [])
                    # With every year's months open, the months' tables too.
                    driver.execute_script("document.querySelectorAll('details').forEach(d => d.open = true)")
                    self.assertEqual(self.violations(), [])
                    wide = driver.execute_script(WIDEST)
                    print("%s %s: widest %s at %d px of %d; page %d; regions %s" % (
                        screen, name, wide["widest"]["what"], wide["widest"]["right"], wide["viewport"], wide["page"],
                        sorted(set(wide["regions"]))[-3:]), file=sys.stderr)
                    self.assertLessEqual(wide["page"], width)
                    self.assertLessEqual(wide["widest"]["right"], width)
                    total = driver.execute_script("return document.documentElement.scrollHeight")
                    self.screen(width, min(total, 8000))
                    self.save("%s-%s-whole" % (name, screen))
                    if name == "refusal":
                        self.screen(width, height)
                        driver.get(self.server.url + path)
                        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "error-summary")
                        self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, "#error-summary li")), 3)
                        self.assertTrue(driver.title.startswith("Error: "))

    def test_the_charts_labels_are_11_px_or_more_on_screen(self):
        driver = self.driver
        for screen, width, height in SCREENS_OF:
            with self.subTest(screen=screen):
                self.screen(width, height)
                driver.get(self.server.url + PAGES[2][1])
                WebDriverWait(driver, 20).until(
                    lambda d: d.execute_script("return document.getElementById('chart').complete"))
                shown, source = driver.execute_script(
                    "const c = document.getElementById('chart');"
                    "return [c.getBoundingClientRect().width, c.currentSrc];")
                with urllib.request.urlopen(source) as reply:
                    svg = reply.read().decode()
                drawn = float(re.search(r'<svg[^>]* width="([0-9.]+)"', svg).group(1))
                smallest = min(float(size) for size in re.findall(r'<text[^>]* font-size="([0-9.]+)"', svg))
                print("%s chart: %s drawn %g wide, shown %g px: labels %.1f px" % (
                    screen, source.split("?")[0].rsplit("/", 1)[1], drawn, shown, smallest * shown / drawn),
                    file=sys.stderr)
                self.assertGreaterEqual(smallest * shown / drawn, 11)
                self.assertNotIn("style=", svg)

    def test_printing_the_result_wastes_no_page(self):
        import base64
        driver = self.driver
        self.screen(1366, 768)
        for name, path in PAGES[2:5]:
            with self.subTest(page=name):
                driver.get(self.server.url + path)
                pdf = base64.b64decode(driver.print_page())
                folder = tempfile.mkdtemp()
                try:
                    with open(os.path.join(folder, "page.pdf"), "wb") as file:
                        file.write(pdf)
                    text = subprocess.run(["pdftotext", "-layout", os.path.join(folder, "page.pdf"), "-"],
                                          capture_output=True, text=True, check=True).stdout
                    subprocess.run(["pdftoppm", "-r", "40", "-png", os.path.join(folder, "page.pdf"),
                                    os.path.join(SCREENS, "printed-" + name)], check=True)
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
                pages = text.split("\f")[:-1]
                print("printed %s: %d pages" % (name, len(pages)), file=sys.stderr)
                # The summary, the chart, the year table; no page of headings alone.
                for page in pages:
                    self.assertGreater(len(page.split()), 20, page)
                self.assertIn("Year by year", text)
                self.assertNotIn("Month by month", text)
                self.assertLessEqual(len(pages), 3)


if __name__ == "__main__":
    ServedCase.command = sys.argv.pop(1)
    SCREENS = sys.argv.pop(1)
    unittest.main()
