"""`quorvalex serve` over HTTP on a free port: every route, a refused field
per route, the downloads byte for byte against the command, and the safety
rules (escaping, headers, bounded heads, timeouts, the connection cap, no
file named by a request, nothing to the printer).

usage: serve_test.py QUORVALEX [unittest arguments]"""
import os
import re
import resource
import signal
import socket
import sys
import time
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

from served import Served, ServedCase, arguments, query

COMMAND = None

# Terms as the schedule command's options without dashes.
THIRTY_YEARS = {"amount": "100000", "rate": ".12", "years": "30", "first-month": "1", "first-year": "1986",
                "tax": ".22", "name": "JOSÉ GARCÍA & <SONS>", "street": "12 ELM STREET", "city": "SPRINGFIELD, IL",
                "date": "12-20-2026"}
BALLOON = {"kind": "balloon", "amount": "10000", "payment-rate": ".1", "amortized-years": "30", "rate": ".12",
           "years": "5", "first-month": "11", "first-year": "1985", "name": "JOHN Q. SAMPLE"}

# Route, then the --format of `quorvalex schedule` (and its flags) it stands for.
DOWNLOADS = [("/schedule.txt", ["text"]), ("/schedule.pdf", ["pdf"]), ("/schedule.csv", ["csv"]),
             ("/schedule.csv?by-year=1", ["csv", "--by-year"]), ("/schedule.json", ["json"]),
             ("/report.pdf", ["report"]), ("/chart.svg", ["svg"])]


def for_route(route, fields):
    """The fields with copies of the printout for the routes of a printout:
    the command takes --copies with text and pdf alone."""
    if route.split("?")[0] in ("/schedule.txt", "/schedule.pdf"):
        return dict(fields, copies="2")
    return fields


def with_query(route, fields):
    path, _, extra = route.partition("?")
    return path + "?" + query(fields) + ("&" + extra if extra else "")


def raw_exchange(port, data, wait=5.0):
    """Sends `data` on a new connection and reads until the server closes it
    or `wait` seconds pass; the bytes read."""
    with socket.create_connection(("127.0.0.1", port), timeout=wait) as connection:
        connection.sendall(data)
        received = b""
        deadline = time.monotonic() + wait
        try:
            while time.monotonic() < deadline:
                chunk = connection.recv(65536)
                if not chunk:
                    break
                received += chunk
                if b"\r\n\r\n" in received and b"Connection: close" not in received:
                    break
        except socket.timeout:
            pass
        return received


class ServerCase(ServedCase):
    pass


class Routes(ServerCase):
    def test_every_route_answers_with_its_type(self):
        cases = [("/", "text/html; charset=utf-8", "Show the schedule"),
                 ("/style.css", "text/css; charset=utf-8", "@media print"),
                 ("/schedule?" + query(THIRTY_YEARS), "text/html; charset=utf-8", "Year by year"),
                 ("/payment?amount=100000&rate=.12&years=30&per-year=12", "text/html; charset=utf-8", "1028.61"),
                 ("/payment.json?amount=100000&rate=.12&years=30", "application/json", '"payment":1028.61'),
                 ("/schedule.txt?" + query(for_route("/schedule.txt", THIRTY_YEARS)), "text/plain; charset=utf-8",
                  "PRINCIPAL"),
                 ("/schedule.pdf?" + query(for_route("/schedule.pdf", THIRTY_YEARS)), "application/pdf", "%PDF-"),
                 ("/schedule.csv?" + query(THIRTY_YEARS), "text/csv; charset=utf-8", "payment,month,year"),
                 ("/schedule.json?" + query(THIRTY_YEARS), "application/json", '"level_payment"'),
                 ("/report.pdf?" + query(THIRTY_YEARS), "application/pdf", "%PDF-"),
                 ("/chart.svg?" + query(THIRTY_YEARS), "image/svg+xml", "<svg")]
        for path, content_type, holds in cases:
            with self.subTest(path=path):
                status, headers, body = self.server.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], content_type)
                self.assertIn(holds, body.decode("latin-1"))

    def test_the_form_has_a_labelled_field_for_each_option_of_the_page(self):
        _, _, body = self.server.get("/")
        page = body.decode()
        for name in ["kind", "amount", "rate", "years", "first-month", "first-year", "tax", "payment", "payment-rate",
                     "amortized-years", "name", "street", "city", "extra", "extra-from", "lump", "date", "copies",
                     "arithmetic"]:
            self.assertIn('<label for="s-%s">' % name, page)
            self.assertIn('id="s-%s" name="%s"' % (name, name), page)
        for name in ["amount", "rate", "years", "per-year"]:
            self.assertIn('<label for="p-%s">' % name, page)
        self.assertIn('<option value="conventional" selected>conventional</option>'
                      '<option value="balloon">balloon</option>', page)

    def test_the_result_page_holds_the_summary_the_chart_the_years_and_the_links(self):
        status, _, body = self.server.get("/schedule?" + query(BALLOON))
        page = body.decode()
        self.assertEqual(status, 200)
        # The balloon's payment and its last payment, as the JSON of the same fields gives them.
        _, _, json_body = self.server.get("/schedule.json?" + query(BALLOON))
        import json
        summary = json.loads(json_body)["summary"]
        self.assertIn("<dt>Level payment</dt><dd>%.2f</dd>" % summary["level_payment"], page)
        self.assertIn("<dt>Last payment (the balloon)</dt><dd>%.2f</dd>" % summary["last_payment"], page)
        # November 1985 to October 1990: six calendar years, each with its months.
        self.assertEqual(page.count("<details>"), 6)
        self.assertIn('<img class="chart" id="chart" src="/chart.svg?', page)
        for route, _ in DOWNLOADS:
            self.assertIn('href="' + route.split("?")[0] + "?", page)

    def test_unknown_paths_and_other_methods(self):
        for path in ["/nowhere", "/schedule.xml", "/../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/index.html"]:
            with self.subTest(path=path):
                self.assertEqual(self.server.get(path)[0], 404)
        for method in ["POST", "PUT", "DELETE", "HEAD", "OPTIONS"]:
            with self.subTest(method=method):
                status, headers, _ = self.server.get("/schedule?" + query(THIRTY_YEARS), method=method)
                self.assertEqual(status, 405)
                self.assertEqual(headers["Allow"], "GET")


def words_of(err):
    """The command's line for a refused option as a field's words: without
    "quorvalex: " and the dashes, a missing option as "NAME: required"."""
    line = err.rstrip("\n")
    assert line.startswith("quorvalex: "), line
    line = line[len("quorvalex: "):]
    if line.startswith("required: --"):
        return line[len("required: --"):] + ": required"
    assert line.startswith("--"), line
    return line[2:]


class RefusedFields(ServerCase):
    def command_words(self, option, value):
        """The command's line for the refused option, without its dashes."""
        fields = dict(THIRTY_YEARS, **{option: value})
        status, _, err = self.server.run("schedule", *arguments(fields), "--format", "csv")
        self.assertEqual(status, 2)
        return words_of(err)

    def test_the_page_shows_the_form_again_with_the_commands_words_at_the_field(self):
        for option, value in [("rate", "150"), ("first-month", "13"), ("amount", "lots"), ("copies", "two"),
                              ("date", "02-30-2027"), ("kind", "bridge")]:
            with self.subTest(option=option):
                words = self.command_words(option, value)
                status, headers, body = self.server.get("/schedule?" + query(dict(THIRTY_YEARS, **{option: value})))
                page = body.decode()
                self.assertEqual(status, 400)
                self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
                self.assertIn('aria-describedby="s-%s-refusal"' % option, page)
                self.assertIn('<p class="refusal" id="s-%s-refusal" role="alert">%s</p>' % (option, words), page)
                # Nothing typed is lost.
                self.assertIn('value="12 ELM STREET"', page)
                if option != "kind":  # a choice, not a typed field
                    self.assertIn('value="%s"' % value, page)

    def test_each_download_answers_the_one_line_as_plain_text(self):
        words = self.command_words("rate", "150")
        self.assertEqual(words, "rate 150: must be below 100%")
        for route, _ in DOWNLOADS:
            with self.subTest(route=route):
                status, headers, body = self.server.get(with_query(route, dict(THIRTY_YEARS, rate="150")))
                self.assertEqual(status, 400)
                self.assertEqual(headers["Content-Type"], "text/plain; charset=utf-8")
                self.assertEqual(body.decode(), words + "\n")

    def test_fields_the_command_has_no_option_for_or_keeps_to_itself(self):
        for extra, line in [({"colour": "red"}, "colour: unknown field"),
                            ({"o": "/tmp/quorvalex-web-written"}, "o: unknown field"),
                            ({"loans": "/etc/passwd"}, "loans: unknown field"),
                            ({"format": "pdf"}, "format: unknown field"),
                            ({"force": "1"}, "force: unknown field"),
                            ({"by-year": "yes"}, "by-year yes: must be 1 or 0")]:
            with self.subTest(extra=extra):
                status, _, body = self.server.get("/schedule.csv?" + query(dict(THIRTY_YEARS, **extra)))
                self.assertEqual((status, body.decode()), (400, line + "\n"))
        self.assertFalse(os.path.exists("/tmp/quorvalex-web-written"))
        # Copies the command would print, bounded for a request.
        for route in ["/schedule.txt", "/schedule.pdf", "/schedule"]:
            status, _, body = self.server.get(route + "?" + query(dict(THIRTY_YEARS, copies="30000")))
            self.assertEqual(status, 400)
            self.assertIn("copies 30000: at most 10 from the web page", body.decode())
        self.assertEqual(self.server.get("/schedule.txt?" + query(dict(THIRTY_YEARS, copies="10")))[0], 200)
        status, _, body = self.server.get("/schedule.csv?amount=1&amount=2")
        self.assertEqual((status, body.decode()), (400, "amount: given twice\n"))
        status, _, body = self.server.get("/schedule.json?" + query(THIRTY_YEARS) + "&by-year=1")
        self.assertEqual((status, body.decode()), (400, "by-year: only with --format csv\n"))

    def test_the_payment_routes(self):
        cases = [({"amount": "100000", "rate": "abc", "years": "30"}, "rate"),
                 ({"amount": "100000", "rate": ".12", "years": "50"}, "years"),
                 ({"rate": ".12", "years": "30"}, "amount"),
                 ({"amount": "100000", "rate": ".12", "years": "30", "per-year": "13"}, "per-year")]
        for fields, option in cases:
            with self.subTest(fields=fields):
                status, _, err = self.server.run("payment", *arguments(fields))
                self.assertEqual(status, 2)
                words = words_of(err)
                status, _, body = self.server.get("/payment.json?" + query(fields))
                self.assertEqual((status, body.decode()), (400, words + "\n"))
                status, _, body = self.server.get("/payment?" + query(fields))
                self.assertEqual(status, 400)
                self.assertIn('<p class="refusal" id="p-%s-refusal" role="alert">%s</p>' % (option, words),
                              body.decode())
        # Terms the calculator has no payment for: the command's words, exit 1 there.
        fields = {"amount": "100000", "rate": "-.9", "years": "40", "per-year": "1"}
        status, _, err = self.server.run("payment", *arguments(fields))
        if status == 1:
            self.assertEqual(self.server.get("/payment.json?" + query(fields))[:1], (422,))
            self.assertIn(err.strip()[len("quorvalex: "):], self.server.get("/payment?" + query(fields))[2].decode())


class Downloads(ServerCase):
    def test_each_download_is_what_the_command_writes(self):
        for fields in [THIRTY_YEARS, BALLOON, dict(BALLOON, **{"payment-rate": "", "amortized-years": "",
                                                               "payment": "700", "tax": ".3"})]:
            for route, format_arguments in DOWNLOADS:
                with self.subTest(route=route, loan=fields["amount"]):
                    asked = for_route(route, fields)
                    status, _, body = self.server.get(with_query(route, asked))
                    self.assertEqual(status, 200, body[:200])
                    given = {name: value for name, value in asked.items() if value}
                    code, out, err = self.server.run("schedule", *arguments(given), "--format", *format_arguments)
                    self.assertEqual((code, err), (0, ""))
                    self.assertEqual(body, out)

    def test_the_chart_has_one_bar_pair_per_calendar_year(self):
        # The bars' fills (the chart's principal and interest colours); the
        # legend's keys are outlines, so only bars have these fills.
        principal, interest = "fill:rgb(18%,46%,71%)", "fill:rgb(95%,69%,51%)"
        # Calendar years counted by hand: January 1986 to December 2015; July
        # 1990 to June 2005; November 1985 to October 1990.
        for fields, years in [(THIRTY_YEARS, 30), (dict(THIRTY_YEARS, years="15", **{"first-month": "7",
                                                                                    "first-year": "1990"}), 16),
                              (BALLOON, 6)]:
            with self.subTest(years=years):
                status, _, body = self.server.get("/chart.svg?" + query(fields))
                self.assertEqual(status, 200)
                root = ElementTree.fromstring(body)
                styles = [path.get("style", "") for path in root.iter("{http://www.w3.org/2000/svg}path")]
                self.assertEqual(sum(principal in style for style in styles), years)
                self.assertEqual(sum(interest in style for style in styles), years)

    def test_the_report_holds_the_summary_and_every_page_renders(self):
        import json
        import subprocess
        import tempfile
        _, _, report = self.server.get("/report.pdf?" + query(THIRTY_YEARS))
        _, _, schedule = self.server.get("/schedule.json?" + query(THIRTY_YEARS))
        schedule = json.loads(schedule)
        with tempfile.TemporaryDirectory() as folder:
            path, text = pdf_text(report, folder)
            summary = schedule["summary"]
            for figure in ["%.2f" % summary["level_payment"], "%.2f" % summary["last_payment"],
                           "%.2f" % schedule["years"][-1]["interest_to_date"], "360", "December 2015",
                           "JOSÉ GARCÍA & <SONS>", "December 20, 2026"]:
                self.assertIn(figure, text)
            # Every payment's balance, in the monthly table.
            for payment in schedule["payments"][::37]:
                self.assertIn("%.2f" % payment["balance"], text)
            # A page for the cover, one for 30 years and 8 for 360 payments at 45 rows a page.
            pages = text.split("\f")[:-1]
            self.assertEqual(len(pages), 10)
            for number, page in enumerate(pages, start=1):
                self.assertIn("Page %d of 10" % number, page)
            for page in pages[2:]:
                self.assertIn("Payment", page)  # the header row on every page of the table
            subprocess.run(["pdftoppm", "-r", "30", "-png", path, os.path.join(folder, "page")], check=True)
            rendered = sorted(name for name in os.listdir(folder) if name.startswith("page"))
            self.assertEqual(len(rendered), 10)
            for name in rendered:
                self.assertGreater(os.path.getsize(os.path.join(folder, name)), 1000)

    def test_payment_json_is_what_the_command_writes(self):
        fields = {"amount": "64000", "rate": ".09", "years": "15", "per-year": "4"}
        code, out, _ = self.server.run("payment", *arguments(fields), "--format", "json")
        self.assertEqual(code, 0)
        self.assertEqual(self.server.get("/payment.json?" + query(fields))[2], out)


# $200,000 at 6% for 30 years from January 2027, $200 extra with every
# payment: a scenario, so computed in exact cents.
SCENARIO = {"amount": "200000", "rate": ".06", "years": "30", "first-month": "1", "first-year": "2027",
            "name": "A. BORROWER", "date": "12-20-2026", "extra": "200"}


def lender_schedule(amount, rate, years, extra=0):
    """An exact lender's schedule written apart from the suite: the payment
    ROUND(PMT(), 2) halves up, each month's interest to the cent halves up,
    the payment whose principal reaches the balance the last. (payments,
    total interest in cents)."""
    from decimal import Decimal, ROUND_HALF_UP, getcontext
    from fractions import Fraction
    getcontext().prec = 50
    i = Decimal(rate) / 12
    level = int((Decimal(amount) * i / (1 - (1 + i) ** -(12 * years)) * 100).quantize(Decimal(1), ROUND_HALF_UP))
    balance, total, monthly = amount * 100, 0, Fraction(rate) / 12
    for number in range(1, 12 * years + 1):
        exact = Fraction(balance) * monthly
        interest = int(exact) + (1 if exact - int(exact) >= Fraction(1, 2) else 0)
        total += interest
        if level - interest + extra >= balance or number == 12 * years:
            return number, total
        balance -= level - interest + extra


def pdf_text(pdf, folder):
    """The PDF written in `folder` and its text as pdftotext lays it out: (path, text)."""
    import subprocess
    path = os.path.join(folder, "report.pdf")
    with open(path, "wb") as file:
        file.write(pdf)
    return path, subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True,
                                check=True).stdout


def pairs_query(pairs):
    return urllib.parse.urlencode(pairs, quote_via=urllib.parse.quote)


class Scenarios(ServerCase):
    def test_scenario_and_exact_downloads_are_what_the_command_writes(self):
        lumps = [("lump", "5000@06-2030"), ("lump", "2500@01-2031"), ("lump", "500@06-2030")]
        cases = [(list(SCENARIO.items()) + [("extra-from", "03-2028")] + lumps, "extra from, lumps"),
                 (list(dict(SCENARIO, extra="", payment="1500").items()), "a chosen payment"),
                 (list(dict(THIRTY_YEARS, arithmetic="exact").items()), "exact arithmetic"),
                 (list(dict(BALLOON, arithmetic="exact", extra="50").items()), "a balloon's scenario")]
        routes = DOWNLOADS + [("/schedule.csv?by-loan=1", ["csv", "--by-loan"])]
        for pairs, what in cases:
            for route, format_arguments in routes:
                with self.subTest(route=route, case=what):
                    if route.startswith(("/schedule.txt", "/schedule.pdf")):
                        pairs_asked = pairs + [("copies", "2")]
                    else:
                        pairs_asked = pairs
                    path, _, extra = route.partition("?")
                    asked = path + "?" + pairs_query(pairs_asked) + ("&" + extra if extra else "")
                    status, _, body = self.server.get(asked)
                    self.assertEqual(status, 200, body[:200])
                    arguments_given = []
                    for name, value in pairs_asked:
                        if value:
                            arguments_given += ["--" + name, value]
                    code, out, err = self.server.run("schedule", *arguments_given, "--format", *format_arguments)
                    self.assertEqual((code, err), (0, ""))
                    self.assertEqual(body, out)

    def test_the_result_page_shows_the_loan_as_agreed_beside_and_what_is_saved(self):
        agreed_payments, agreed_interest = lender_schedule(200000, "0.06", 30)
        payments, interest = lender_schedule(200000, "0.06", 30, extra=20000)
        # Derived above apart from the suite: 360 payments and $231,677.04 as agreed,
        # 252 and $151,876.18 with the extra.
        self.assertEqual((agreed_payments, agreed_interest, payments, interest), (360, 23167704, 252, 15187618))
        status, _, body = self.server.get("/schedule?" + query(SCENARIO))
        page = body.decode()
        self.assertEqual(status, 200)
        self.assertIn('<th scope="col" class="num">With the extra payments</th>'
                      '<th scope="col" class="num">As agreed</th>', page)
        self.assertIn('<tr><th scope="row">Payments</th><td class="num">252</td><td class="num">360</td></tr>', page)
        self.assertIn('<tr><th scope="row">Total interest</th><td class="num">151876.18</td>'
                      '<td class="num">231677.04</td></tr>', page)
        self.assertIn('<tr><th scope="row">Paid off</th><td class="num">December 2047</td>'
                      '<td class="num">December 2056</td></tr>', page)
        self.assertIn("<dt>Interest saved</dt><dd>%.2f</dd>" % ((agreed_interest - interest) / 100), page)
        self.assertIn("<dt>Payments saved</dt><dd>%d</dd>" % (agreed_payments - payments), page)
        self.assertIn("<li>PAID OFF 12-2047 INSTEAD OF 12-2056: 108 PAYMENTS AND $79,800.86 OF INTEREST SAVED</li>",
                      page)
        # The months show each payment's extra, as the CSV's extra column.
        self.assertIn('<th scope="col" class="num">Extra</th>', page)
        # Without a scenario there is no loan as agreed beside it.
        plain = self.server.get("/schedule?" + query(THIRTY_YEARS))[2].decode()
        self.assertNotIn("As agreed", plain)
        self.assertNotIn("Interest saved", plain)
        # The downloads carry the scenario, and one row per loan is among them.
        self.assertIn('href="/schedule.csv?%s&amp;by-loan=1"' % query(SCENARIO).replace("&", "&amp;"), page)

    def test_a_refused_scenario_field_is_shown_at_its_field(self):
        for option, value, extra in [("extra", "-5", {}), ("lump", "100@13-2027", {}), ("lump", "abc@01-2028", {}),
                                     ("extra-from", "01-2020", {}), ("payment", "900", {"extra": ""}),
                                     ("extra", "200", {"arithmetic": "single"})]:
            with self.subTest(option=option, value=value):
                fields = dict(SCENARIO, **extra, **{option: value})
                code, _, err = self.server.run("schedule", *arguments({k: v for k, v in fields.items() if v}))
                self.assertEqual(code, 2)
                words = words_of(err)
                status, _, body = self.server.get("/schedule?" + query(fields))
                self.assertEqual(status, 400)
                self.assertIn('<p class="refusal" id="s-%s-refusal" role="alert">%s</p>' % (option, html_escaped(words)),
                              body.decode())
                status, _, body = self.server.get("/schedule.csv?" + query(fields))
                self.assertEqual((status, body.decode()), (400, words + "\n"))
        # A chosen payment below the loan's own, in the command's words.
        self.assertIn("is below the loan's own monthly payment of $1,199.10: a chosen payment is a larger one",
                      self.server.get("/schedule?" + query(dict(SCENARIO, extra="", payment="900")))[2].decode()
                      .replace("&#39;", "'"))
        # Several lumps in one field, as a portfolio's column holds them, or the field given again: the same loan.
        joined = self.server.get("/schedule.csv?" + query(dict(SCENARIO, lump="5000@06-2030;2500@01-2031")))
        repeated = self.server.get("/schedule.csv?" + pairs_query(list(SCENARIO.items()) +
                                                                   [("lump", "5000@06-2030"), ("lump", "2500@01-2031")]))
        self.assertEqual(joined[0], 200)
        self.assertEqual(joined[2], repeated[2])

    def test_the_chart_of_a_scenario_has_the_loan_as_agreed_as_a_second_balance_line(self):
        svg = "{http://www.w3.org/2000/svg}path"
        balance, agreed = "stroke:rgb(12%,31%,47%)", "stroke:rgb(77%,35%,7%)"
        for fields, lines in [(SCENARIO, 2), (THIRTY_YEARS, 1)]:
            with self.subTest(lines=lines):
                status, _, body = self.server.get("/chart.svg?" + query(fields))
                self.assertEqual(status, 200)
                paths = list(ElementTree.fromstring(body).iter(svg))
                solid = [path for path in paths if balance in path.get("style", "")]
                dashed = [path for path in paths if agreed in path.get("style", "")]
                # Each line and its key in the legend.
                self.assertEqual(len(solid), 2)
                self.assertEqual(len(dashed), 2 if lines == 2 else 0)
                for path in dashed:
                    self.assertIn("stroke-dasharray", path.get("style"))
        # The line as agreed runs on past the scenario's: a point a payment.
        paths = list(ElementTree.fromstring(self.server.get("/chart.svg?" + query(SCENARIO))[2]).iter(svg))
        points = lambda style: max(path.get("d").count(" L ") for path in paths if style in path.get("style", ""))
        self.assertGreater(points(agreed), points(balance))

    def test_the_client_report_shows_what_the_scenario_saves(self):
        import tempfile
        status, _, report = self.server.get("/report.pdf?" + query(SCENARIO))
        self.assertEqual(status, 200)
        with tempfile.TemporaryDirectory() as folder:
            _, text = pdf_text(report, folder)
        for label, value in [("Interest saved", "79800.86"), ("Payments saved", "108"),
                             ("As agreed: Total interest", "231677.04"), ("Total interest", "151876.18"),
                             ("Extra with every payment", "200.00")]:
            self.assertRegex(text, re.escape(label) + r"\s+" + re.escape(value))

    def test_the_form_preselects_the_suites_arithmetic(self):
        # Unless the server's setting says otherwise, a request is computed in
        # exact cents, as a lender does.
        page = self.server.get("/")[2].decode()
        self.assertIn('<option value="" selected>as the suite is set (exact)</option>'
                      '<option value="single">single</option><option value="exact">exact</option>', page)
        payment = self.server.get("/payment.json?amount=180000&rate=.0425&years=30")[2].decode()
        self.assertIn('"payment":885.49', payment)  # $180,000 at 4.25%: PMT() to the nearest cent
        single = Served(COMMAND, QUORVALEX_ARITHMETIC="single")
        try:
            page = single.get("/")[2].decode()
            self.assertIn('<option value="" selected>as the suite is set (single)</option>', page)
            # $100,000 at 12% for 30 years: PMT() is 1028.6126, so 1028.61 to the
            # nearest cent; the office machine's rounding up gives 1028.62.
            for arithmetic, level in [("", "1028.62"), ("single", "1028.62"), ("exact", "1028.61")]:
                page = single.get("/schedule?" + query(dict(THIRTY_YEARS, arithmetic=arithmetic)))[2].decode()
                self.assertIn("<dt>Level payment</dt><dd>%s</dd>" % level, page)
            # A refused form keeps the arithmetic chosen.
            self.assertIn('<option value="exact" selected>exact</option>', single.get(
                "/schedule?" + query(dict(THIRTY_YEARS, arithmetic="exact", rate="700")))[2].decode())
        finally:
            single.stop()
        # A setting that names neither is refused before the server listens.
        done = subprocess_run([COMMAND, "serve", "--listen", "127.0.0.1:0"], QUORVALEX_ARITHMETIC="fast")
        self.assertEqual((done.returncode, done.stderr), (2, "QUORVALEX_ARITHMETIC=fast: must be single or exact\n"))


def html_escaped(text):
    import html
    return html.escape(text, quote=True).replace("&#x27;", "&#39;")


def subprocess_run(command, **settings):
    import subprocess
    return subprocess.run(command, env=dict(os.environ, **settings), capture_output=True, text=True, timeout=30)


class Safety(ServerCase):
    def test_text_from_the_request_is_escaped_in_html_and_svg(self):
        hostile = '<script>alert(1)</script>"\'&'
        fields = dict(THIRTY_YEARS, name=hostile, street='"><img src=x onerror=alert(2)>')
        _, _, body = self.server.get("/schedule?" + query(fields))
        page = body.decode()
        self.assertNotIn("<script", page)
        self.assertNotIn("<img src=x", page)
        self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;", page)
        # A refused page shows the typed text again inside an attribute.
        _, _, body = self.server.get("/schedule?" + query(dict(fields, rate=hostile)))
        page = body.decode()
        self.assertIn('value="&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;"', page)
        self.assertNotIn("<script", page)
        _, _, body = self.server.get("/chart.svg?" + query(fields))
        ElementTree.fromstring(body)
        self.assertNotIn(b"script", body)

    def test_every_reply_carries_the_safety_headers(self):
        for path in ["/", "/schedule?" + query(THIRTY_YEARS), "/schedule?rate=7", "/chart.svg?" + query(THIRTY_YEARS),
                     "/nowhere", "/report.pdf?rate=7"]:
            with self.subTest(path=path):
                _, headers, _ = self.server.get(path)
                policy = headers["Content-Security-Policy"]
                self.assertIn("default-src 'none'", policy)
                self.assertNotIn("unsafe-inline", policy)
                self.assertNotIn("script-src", policy)
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
                self.assertEqual(headers["Referrer-Policy"], "no-referrer")
        _, _, body = self.server.get("/")
        self.assertNotIn(b"<script", body)
        self.assertNotIn(b"style=", body)

    def test_a_head_over_8_kib_is_refused_without_reading_a_body(self):
        port = self.server.port
        long_path = "/schedule.csv?name=" + "N" * 9000
        reply = raw_exchange(port, ("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % long_path).encode())
        self.assertTrue(reply.startswith(b"HTTP/1.1 414 "), reply[:80])
        big_header = "X-Padding: " + "p" * 9000 + "\r\n"
        reply = raw_exchange(port, ("GET / HTTP/1.1\r\nHost: x\r\n%s\r\n" % big_header).encode())
        self.assertTrue(reply.startswith(b"HTTP/1.1 431 "), reply[:80])
        # Far over the limit: refused by the library before the head is all in.
        reply = raw_exchange(port, ("GET / HTTP/1.1\r\nHost: x\r\nX-Padding: %s\r\n\r\n" % ("p" * 200000)).encode())
        self.assertRegex(reply[:12], rb"HTTP/1.1 4(14|31)", reply[:80])
        # A body announced and never sent: the answer comes at once.
        started = time.monotonic()
        reply = raw_exchange(port, ("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n%s\r\n"
                                    % big_header).encode())
        self.assertTrue(reply.startswith(b"HTTP/1.1 431 "), reply[:80])
        reply = raw_exchange(port, b"POST /schedule HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n")
        self.assertTrue(reply.startswith(b"HTTP/1.1 405 "), reply[:80])
        self.assertLess(time.monotonic() - started, 2)
        # Just under the limit the request is answered.
        reply = raw_exchange(port, ("GET /schedule.csv?name=%s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
                                    % ("N" * 7000)).encode())
        self.assertTrue(reply.startswith(b"HTTP/1.1 400 "), reply[:80])  # no amount: refused, not too long
        self.assertIn(b"amount: required", reply)

    def test_nothing_reaches_the_printer_or_a_file_named_by_the_request(self):
        for route, _ in DOWNLOADS:
            self.server.get(with_query(route, dict(THIRTY_YEARS, name="../../printed")))
        self.server.get("/schedule.txt?" + query(dict(THIRTY_YEARS, city="/tmp/quorvalex-city.txt")))
        self.assertFalse(os.path.exists(self.server.printer))
        self.assertEqual(sorted(os.listdir(self.server.folder)), [])
        self.assertFalse(os.path.exists("/tmp/quorvalex-city.txt"))


class Connections(ServerCase):
    @classmethod
    def setUpClass(cls):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
        super().setUpClass()

    def timed_request(self):
        started = time.monotonic()
        status, _, _ = self.server.get("/payment.json?amount=100000&rate=.12&years=30")
        return status, time.monotonic() - started

    def test_slow_clients_do_not_hold_up_a_new_request(self):
        slow = []
        try:
            for _ in range(300):
                connection = socket.create_connection(("127.0.0.1", self.server.port), timeout=5)
                connection.sendall(b"GET /schedule?amount=1")
                slow.append(connection)
            for step in range(3):
                for connection in slow:
                    try:
                        connection.sendall(b"0")
                    except OSError:
                        pass
                status, seconds = self.timed_request()
                self.assertEqual(status, 200)
                self.assertLess(seconds, 1.0)
        finally:
            for connection in slow:
                connection.close()

    def test_idle_and_slow_connections_are_closed(self):
        """A slow connection sends a header line every half second and never
        ends its head; five seconds later an idle one sends half a request
        line and waits. The server's limits are 10 seconds for a whole head
        and 10 seconds of nothing received."""
        import select
        slow = socket.create_connection(("127.0.0.1", self.server.port))
        slow.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        started = time.monotonic()
        idle = None
        closed_after = {}
        while len(closed_after) < 2 and time.monotonic() - started < 20:
            if idle is None and time.monotonic() - started > 5:
                idle = socket.create_connection(("127.0.0.1", self.server.port))
                idle.sendall(b"GET / HT")
            if "slow" not in closed_after:
                try:
                    slow.sendall(b"X-Slow: 1\r\n")
                except OSError:
                    pass
            watched = [connection for connection in (slow, idle) if connection is not None]
            readable, _, _ = select.select(watched, [], [], 0.5)
            for connection in readable:
                try:
                    ended = connection.recv(100) == b""
                except OSError:
                    ended = True
                name = "idle" if connection is idle else "slow"
                if ended and name not in closed_after:
                    closed_after[name] = time.monotonic() - started
        slow.close()
        if idle is not None:
            idle.close()
        self.assertIn("slow", closed_after)
        self.assertGreater(closed_after["slow"], 8)
        self.assertLess(closed_after["slow"], 13)
        self.assertIn("idle", closed_after)
        self.assertGreater(closed_after["idle"], 13)
        self.assertLess(closed_after["idle"], 18)

    def test_connections_past_the_cap_wait_outside(self):
        held = []
        try:
            for _ in range(700):
                held.append(socket.create_connection(("127.0.0.1", self.server.port), timeout=5))
            time.sleep(0.5)
            # The server holds 512 of them; the rest wait in the kernel's queue.
            sockets = [fd for fd in os.listdir("/proc/%d/fd" % self.server.process.pid)
                       if os.readlink("/proc/%d/fd/%s" % (self.server.process.pid, fd)).startswith("socket:")]
            self.assertGreater(len(sockets), 400)
            self.assertLessEqual(len(sockets), 512 + 16)
        finally:
            for connection in held:
                connection.close()
        time.sleep(0.3)
        self.assertEqual(self.timed_request()[0], 200)


class Stopping(unittest.TestCase):
    def test_sigterm_and_sigint_finish_the_request_in_flight_and_exit_0(self):
        """The client's small receive window keeps the server writing the
        report when the signal comes; the report still arrives whole."""
        for stop in [signal.SIGTERM, signal.SIGINT]:
            with self.subTest(signal=stop):
                server = Served(COMMAND)
                connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                connection.settimeout(20)
                connection.connect(("127.0.0.1", server.port))
                connection.sendall(("GET /report.pdf?%s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
                                    % query(dict(THIRTY_YEARS, years="40"))).encode())
                time.sleep(0.5)  # the head is in and the answer on its way
                server.process.send_signal(stop)
                time.sleep(0.3)
                reply = b""
                while True:
                    chunk = connection.recv(65536)
                    if not chunk:
                        break
                    reply += chunk
                connection.close()
                self.assertEqual(server.process.wait(timeout=20), 0)
                self.assertTrue(reply.startswith(b"HTTP/1.1 200 "), reply[:80])
                self.assertTrue(reply.rstrip().endswith(b"%%EOF"))
                length = int(reply.split(b"Content-Length: ")[1].split(b"\r\n")[0])
                self.assertEqual(len(reply.split(b"\r\n\r\n", 1)[1]), length)
                with self.assertRaises(OSError):
                    socket.create_connection(("127.0.0.1", server.port), timeout=2).close()
                server.stop()

    def test_listen_refusals(self):
        import subprocess
        for listen in ["8080", "localhost:8080", "127.0.0.1:99999", "::1:8080", "127.0.0.1:"]:
            with self.subTest(listen=listen):
                done = subprocess.run([COMMAND, "serve", "--listen", listen], capture_output=True, text=True,
                                      timeout=10)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, "--listen %s: must be ADDRESS:PORT, e.g. 127.0.0.1:8080 or [::1]:8080\n"
                                 % listen)


if __name__ == "__main__":
    COMMAND = ServedCase.command = sys.argv.pop(1)
    unittest.main()
