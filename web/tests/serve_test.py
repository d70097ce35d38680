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


def dollars(figure):
    """A figure as the page and the report write money: "$1,028.61"."""
    return ("-$" if figure < 0 else "$") + "{:,.2f}".format(abs(figure))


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


class RawClient:
    """One connection, its replies read one by one by their Content-Length."""

    def __init__(self, port, host="127.0.0.1", timeout=10):
        self.connection = socket.create_connection((host, port), timeout=timeout)
        self.pending = b""

    def send(self, data):
        self.connection.sendall(data)

    def reply(self):
        """(status line, headers by lower-case name, body), or None once the
        server has closed the connection."""
        while b"\r\n\r\n" not in self.pending:
            chunk = self.connection.recv(65536)
            if not chunk:
                return None
            self.pending += chunk
        head, _, rest = self.pending.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {name.lower(): value for name, _, value in (line.partition(": ") for line in lines[1:])}
        length = int(headers.get("content-length", "0"))
        while len(rest) < length:
            chunk = self.connection.recv(65536)
            if not chunk:
                return None
            rest += chunk
        self.pending = rest[length:]
        return lines[0], headers, rest[:length]

    def closed_after(self, wait):
        """Seconds until the server closes the connection, None if it stays open `wait` seconds."""
        started = time.monotonic()
        self.connection.settimeout(wait)
        try:
            while self.connection.recv(65536):
                pass
            return time.monotonic() - started
        except socket.timeout:
            return None
        except OSError:
            return time.monotonic() - started

    def close(self):
        self.connection.close()


def get_line(path, version="1.1", extra=""):
    return ("GET %s HTTP/%s\r\nHost: x\r\n%s\r\n" % (path, version, extra)).encode()


class ServerCase(ServedCase):
    pass


class Routes(ServerCase):
    def test_every_route_answers_with_its_type(self):
        cases = [("/", "text/html; charset=utf-8", "Show the schedule"),
                 ("/style.css", "text/css; charset=utf-8", "@media print"),
                 ("/schedule?" + query(THIRTY_YEARS), "text/html; charset=utf-8", "Year by year"),
                 ("/payment?amount=100000&rate=.12&years=30&per-year=12", "text/html; charset=utf-8", "$1,028.61"),
                 ("/payment.json?amount=100000&rate=.12&years=30", "application/json", '"payment":1028.61'),
                 ("/schedule.txt?" + query(for_route("/schedule.txt", THIRTY_YEARS)), "text/plain; charset=utf-8",
                  "PRINCIPAL"),
                 ("/schedule.pdf?" + query(for_route("/schedule.pdf", THIRTY_YEARS)), "application/pdf", "%PDF-"),
                 ("/schedule.csv?" + query(THIRTY_YEARS), "text/csv; charset=utf-8", "payment,month,year"),
                 ("/schedule.json?" + query(THIRTY_YEARS), "application/json", '"level_payment"'),
                 ("/report.pdf?" + query(THIRTY_YEARS), "application/pdf", "%PDF-"),
                 ("/chart.svg?" + query(THIRTY_YEARS), "image/svg+xml", "<svg"),
                 ("/chart-narrow.svg?" + query(THIRTY_YEARS), "image/svg+xml", 'width="360" height="560"')]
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
        # The answer first: the monthly payment as the headline.
        self.assertIn('<span class="headline-label">Monthly payment</span> <span class="headline-figure">%s</span>'
                      % dollars(summary["level_payment"]), page)
        self.assertIn("<dt>Last payment (the balloon)</dt><dd>%s</dd>" % dollars(summary["last_payment"]), page)
        # November 1985 to October 1990: six calendar years, each with its months.
        self.assertEqual(page.count("<details>"), 6)
        self.assertIn('<img class="chart" id="chart" src="/chart.svg?', page)
        # A phone gets the chart laid out for its width.
        self.assertIn('<source media="(max-width: 40rem)" srcset="/chart-narrow.svg?', page)
        for route, _ in DOWNLOADS:
            self.assertIn('href="' + route.split("?")[0] + "?", page)

    def test_unknown_paths_and_other_methods(self):
        for path in ["/nowhere", "/schedule.xml", "/../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/index.html"]:
            with self.subTest(path=path):
                self.assertEqual(self.server.get(path)[0], 404)
        for method in ["POST", "PUT", "DELETE", "OPTIONS"]:
            with self.subTest(method=method):
                status, headers, _ = self.server.get("/schedule?" + query(THIRTY_YEARS), method=method)
                self.assertEqual(status, 405)
                self.assertEqual(headers["Allow"], "GET, HEAD")

    def test_head_is_answered_as_get_without_a_body(self):
        for path in ["/", "/schedule?" + query(THIRTY_YEARS), "/schedule.csv?" + query(THIRTY_YEARS), "/nowhere",
                     "/schedule?rate=7"]:
            with self.subTest(path=path):
                got, got_headers, body = self.server.get(path)
                head, headers, nothing = self.server.get(path, method="HEAD")
                self.assertEqual((head, nothing), (got, b""))
                self.assertEqual(headers["Content-Type"], got_headers["Content-Type"])
                self.assertEqual(int(headers["Content-Length"]), len(body))
                self.assertEqual(headers.get("Content-Disposition"), got_headers.get("Content-Disposition"))

    def test_downloads_are_named_after_the_borrower_and_the_format(self):
        maria = dict(THIRTY_YEARS, name="María José O'Brien-López / <3>")
        cases = [("/schedule.csv", "schedule.csv"), ("/schedule.csv?by-year=1", "years.csv"),
                 ("/schedule.csv?by-loan=1", "loan.csv"), ("/schedule.json", "schedule.json"),
                 ("/report.pdf", "report.pdf"), ("/chart.svg", "chart.svg"), ("/schedule.txt", "printout.txt"),
                 ("/schedule.pdf", "printout.pdf")]
        for route, ending in cases:
            with self.subTest(route=route):
                status, headers, _ = self.server.get(with_query(route, maria))
                self.assertEqual(status, 200)
                # The name made safe by hand: marks off, lower case, a "-" for each other run.
                self.assertEqual(headers["Content-Disposition"],
                                 'attachment; filename="maria-jose-o-brien-lopez-3-%s"' % ending)
        _, headers, _ = self.server.get("/schedule.csv?" + query(dict(THIRTY_YEARS, name="")))
        self.assertEqual(headers["Content-Disposition"], 'attachment; filename="mortgage-schedule.csv"')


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
                self.assertIn('<p class="refusal" id="s-%s-refusal">%s</p>' % (option, words), page)
                # The summary above the form names it and leads to its field; the title says so.
                self.assertIn('<li><a href="#s-%s">%s</a></li>' % (option, words), page)
                self.assertIn("<title>Error: ", page)
                # Nothing typed is lost.
                self.assertIn('value="12 ELM STREET"', page)
                if option != "kind":  # a choice, not a typed field
                    self.assertIn('value="%s"' % value, page)

    def test_every_refusal_at_once_in_a_summary_that_takes_the_focus(self):
        loan = dict(THIRTY_YEARS, amount="-5", rate="150", years="90")
        status, _, err = self.server.run("schedule", *arguments(loan), "--format", "text")
        self.assertEqual(status, 2)
        lines = [words_of(line) for line in err.splitlines()]
        self.assertEqual(len(lines), 3)  # every refusal of the loan's, in the command's order
        # The command stops at a refused option of its own before the loan; the page tells that too.
        fields = dict(loan, copies="two")
        lines = [self.command_words("copies", "two")] + lines
        status, _, body = self.server.get("/schedule?" + query(fields))
        page = body.decode()
        self.assertEqual(status, 400)
        self.assertIn('<div class="error-summary" id="error-summary" tabindex="-1" autofocus', page)
        self.assertIn("<h2 id=\"error-summary-title\">4 answers need a change</h2>", page)
        for line in lines:
            option = line.split(" ")[0]
            self.assertIn('<li><a href="#s-%s">%s</a></li>' % (option, line), page)
            self.assertIn('<p class="refusal" id="s-%s-refusal">%s</p>' % (option, line), page)
        # A download says them all, a line each.
        status, _, body = self.server.get("/schedule.csv?" + query(dict(fields, copies="")))
        self.assertEqual((status, body.decode()), (400, "".join(line + "\n" for line in lines[1:])))

    def test_the_date_left_empty_is_the_machines_today(self):
        import datetime
        # The office's programs were given a date 200 days back; the page's printouts are dated today.
        with open(os.path.join(self.server.folder, "date-offset"), "w") as offset:
            offset.write("-200\n")
        try:
            fields = dict(THIRTY_YEARS, date="")
            _, _, text = self.server.get("/schedule.txt?" + query(fields))
            today = datetime.date.today()
            self.assertIn("DATE: " + today.strftime("%m-%d-%Y"), text.decode())
        finally:
            os.remove(os.path.join(self.server.folder, "date-offset"))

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
                self.assertIn('<p class="refusal" id="p-%s-refusal">%s</p>' % (option, words), body.decode())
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
        principal, interest = "#12355b", "#d46a13"
        # Calendar years counted by hand: January 1986 to December 2015; July
        # 1990 to June 2005; November 1985 to October 1990.
        for fields, years in [(THIRTY_YEARS, 30), (dict(THIRTY_YEARS, years="15", **{"first-month": "7",
                                                                                    "first-year": "1990"}), 16),
                              (BALLOON, 6)]:
            with self.subTest(years=years):
                status, _, body = self.server.get("/chart.svg?" + query(fields))
                self.assertEqual(status, 200)
                root = ElementTree.fromstring(body)
                fills = [box.get("fill") for box in root.iter("{http://www.w3.org/2000/svg}rect")]
                self.assertEqual(fills.count(principal), years)
                self.assertEqual(fills.count(interest), years)
                # Drawn by presentation attributes alone: the page's style policy drops style attributes.
                self.assertNotIn(b"style=", body)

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
            for figure in [dollars(summary["level_payment"]), dollars(summary["last_payment"]),
                           dollars(schedule["years"][-1]["interest_to_date"]), "360", "December 2015",
                           "JOSÉ GARCÍA & <SONS>", "December 20, 2026"]:
                self.assertIn(figure, text)
            # Every payment's balance, in the monthly table.
            for payment in schedule["payments"][::37]:
                self.assertIn(dollars(payment["balance"]), text)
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
        self.assertIn('<th scope="col" class="num">With what you pay more</th>'
                      '<th scope="col" class="num">As agreed</th>', page)
        row = ('<tr><th scope="row">%s</th><td class="num" data-label="With what you pay more">%s</td>'
               '<td class="num" data-label="As agreed">%s</td></tr>')
        self.assertIn(row % ("Payments", "252", "360"), page)
        self.assertIn(row % ("Total interest", "$151,876.18", "$231,677.04"), page)
        self.assertIn(row % ("Paid off", "December 2047", "December 2056"), page)
        # The answer first: what paying more comes to, the time saved in years and months.
        self.assertIn('<span class="headline-label">New monthly outlay</span> <span class="headline-figure">'
                      '$1,399.10</span>', page)
        self.assertIn("<dt>Interest saved</dt><dd>%s</dd>" % dollars((agreed_interest - interest) / 100), page)
        self.assertEqual(agreed_payments - payments, 108)
        self.assertIn("<dt>Time saved</dt><dd>9 years</dd>", page)
        self.assertIn("<dt>Paid off</dt><dd>December 2047 instead of December 2056</dd>", page)
        # No upper-case printout lines on the page.
        self.assertNotIn("PAID OFF", page)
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
                self.assertIn('<p class="refusal" id="s-%s-refusal">%s</p>' % (option, html_escaped(words)),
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

    def test_the_json_records_the_scenario_as_given_and_the_loan_as_agreed(self):
        import json
        pairs = list(SCENARIO.items()) + [("extra-from", "03-2028"), ("lump", "5000@06-2030"), ("lump", "1000@06-2050")]
        status, _, body = self.server.get("/schedule.json?" + pairs_query(pairs))
        self.assertEqual(status, 200)
        loan = json.loads(body)
        # With the extra from March 2028 the loan ends before June 2050: that lump is not needed.
        self.assertLess(loan["summary"]["payoff"][3:] + loan["summary"]["payoff"][:2], "205006")
        self.assertEqual(loan["terms"]["scenario"], {
            "extra": 200, "extra_from": "03-2028", "chosen_payment": None,
            "lumps": [{"amount": 5000, "month": "06-2030", "needed": True},
                      {"amount": 1000, "month": "06-2050", "needed": False}]})
        # The level payment as agreed: ROUND(PMT(.06/12, 360, 200000), 2), by lender_schedule's rule.
        self.assertEqual(loan["summary"]["baseline"]["level_payment"], 1199.10)
        chosen = json.loads(self.server.get("/schedule.json?" + query(dict(SCENARIO, extra="", payment="1500")))[2])
        self.assertEqual(chosen["terms"]["scenario"]["chosen_payment"], 1500)
        # The amount as computed: whole cents.
        self.assertEqual(chosen["terms"]["amount"], 200000)
        # The printout says the late lump is not needed, and the page too.
        text = self.server.get("/schedule.txt?" + pairs_query(pairs))[2].decode()
        self.assertIn("$1,000.00 FOR 06-2050: NOT NEEDED, PAID OFF ", text)
        self.assertNotIn("WITH THE PAYMENT OF 06-2050", text)
        page = self.server.get("/schedule?" + pairs_query(pairs))[2].decode()
        self.assertIn("<dd>$1,000.00 in June 2050: not needed, paid off in ", page)

    def test_the_chart_of_a_scenario_has_the_loan_as_agreed_as_a_second_balance_line(self):
        svg = "{http://www.w3.org/2000/svg}polyline"
        balance, agreed = "#2e75b5", "#b34700"
        for fields, lines in [(SCENARIO, 2), (THIRTY_YEARS, 1)]:
            with self.subTest(lines=lines):
                status, _, body = self.server.get("/chart.svg?" + query(fields))
                self.assertEqual(status, 200)
                paths = list(ElementTree.fromstring(body).iter(svg))
                solid = [path for path in paths if path.get("stroke") == balance]
                dashed = [path for path in paths if path.get("stroke") == agreed]
                # Each line and its key in the legend.
                self.assertEqual(len(solid), 2)
                self.assertEqual(len(dashed), 2 if lines == 2 else 0)
                for path in dashed:
                    self.assertTrue(path.get("stroke-dasharray"))
        # The line as agreed runs on past the scenario's: a point a payment.
        paths = list(ElementTree.fromstring(self.server.get("/chart.svg?" + query(SCENARIO))[2]).iter(svg))
        points = lambda colour: max(len(path.get("points").split()) for path in paths if path.get("stroke") == colour)
        self.assertGreater(points(agreed), points(balance))

    def test_the_client_report_shows_what_the_scenario_saves(self):
        import tempfile
        status, _, report = self.server.get("/report.pdf?" + query(SCENARIO))
        self.assertEqual(status, 200)
        with tempfile.TemporaryDirectory() as folder:
            _, text = pdf_text(report, folder)
        for label, value in [("Interest saved", "$79,800.86"), ("Time saved", "9 years"),
                             ("As agreed: Total interest", "$231,677.04"), ("Total interest", "$151,876.18"),
                             ("Extra with every payment", "$200.00")]:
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
            for arithmetic, level in [("", "$1,028.62"), ("single", "$1,028.62"), ("exact", "$1,028.61")]:
                page = single.get("/schedule?" + query(dict(THIRTY_YEARS, arithmetic=arithmetic)))[2].decode()
                self.assertIn('<span class="headline-figure">%s</span>' % level, page)
            # A refused form keeps the arithmetic chosen.
            self.assertIn('<option value="exact" selected>exact</option>', single.get(
                "/schedule?" + query(dict(THIRTY_YEARS, arithmetic="exact", rate="700")))[2].decode())
        finally:
            single.stop()
        # A setting that names neither is refused before the server listens.
        done = subprocess_run([COMMAND, "serve", "--listen", "127.0.0.1:0"], QUORVALEX_ARITHMETIC="fast")
        self.assertEqual((done.returncode, done.stderr), (2, "QUORVALEX_ARITHMETIC=fast: must be single or exact\n"))


# $216,000 at 3% for 30 years from January 2026, a 5/1 ARM: the index +
# 2.25%, at most 2 points a change and 5 over the life of the loan.
FIVE_ONE_ARM = {"kind": "adjustable", "amount": "$216,000", "rate": "3%", "years": "30", "first-month": "1",
                "first-year": "2026", "fixed-years": "5", "margin": "2.25%", "first-cap": "2%", "periodic-cap": "2%",
                "lifetime-cap": "5%", "worst-case": "yes", "name": "ANA <ARM> & CO"}
INTEREST_ONLY = {"amount": "300000", "rate": "6%", "years": "30", "first-month": "1", "first-year": "2026",
                 "interest-only-years": "10"}
BIWEEKLY = {"amount": "300000", "rate": "6.5%", "years": "30", "first-month": "1", "first-year": "2026",
            "frequency": "accelerated-biweekly", "lump": "10000@06-2030", "prepay": "recast"}


class ChangingLoans(ServerCase):
    def test_downloads_of_loans_that_change_are_what_the_command_writes(self):
        cases = [(dict(FIVE_ONE_ARM, **{"worst-case": "", "index": "4%@01-2031;5.5%@01-2033"}), "an index path"),
                 (FIVE_ONE_ARM, "the worst case"), (INTEREST_ONLY, "interest alone"),
                 (BIWEEKLY, "accelerated biweekly with a recast")]
        for fields, what in cases:
            for route, format_arguments in DOWNLOADS + [("/schedule.csv?by-loan=1", ["csv", "--by-loan"])]:
                with self.subTest(route=route, case=what):
                    asked = for_route(route, fields)
                    status, _, body = self.server.get(with_query(route, asked))
                    self.assertEqual(status, 200, body[:200])
                    code, out, err = self.server.run("schedule", *command_arguments(asked), "--format",
                                                     *format_arguments)
                    self.assertEqual((code, err), (0, ""))
                    self.assertEqual(body, out)

    def test_the_result_page_shows_the_changes_and_the_worst_case(self):
        # The payments derived apart (Python's decimal, interest in cents,
        # the payment computed again at each change over the payments left):
        # $910.66, then $1,122.64 at 5%, $1,349.95 at 7%, $1,467.45 at 8%.
        status, _, body = self.server.get("/schedule?" + query(FIVE_ONE_ARM))
        page = body.decode()
        self.assertEqual(status, 200)
        self.assertIn('<section id="changes">', page)
        for row in [("1", "3%", "$910.66", "January 2026"), ("61", "5%", "$1,122.64", "January 2031"),
                    ("73", "7%", "$1,349.95", "January 2032"), ("85", "8%", "$1,467.45", "January 2033")]:
            self.assertIn('<tr><td class="num">%s</td><td class="num">%s</td><td class="num">%s</td><td>%s</td></tr>'
                          % row, page)
        self.assertIn("<div><dt>Highest possible payment</dt><dd>$1,467.45</dd></div>", page)
        self.assertIn("<div><dt>First possible at payment</dt><dd>85</dd></div><div><dt>In</dt><dd>January 2033</dd>",
                      page)
        self.assertIn("First monthly payment", page)
        self.assertIn("$910.66", page)
        self.assertIn("<div><dt>Kind of loan</dt><dd>Adjustable rate</dd></div>", page)
        # Each month shows its rate.
        self.assertIn('<th scope="col" class="num">Rate</th>', page)
        self.assertIn("ANA &lt;ARM&gt; &amp; CO", page)
        # A loan that does not change has no such section.
        self.assertNotIn('id="changes"', self.server.get("/schedule?" + query(THIRTY_YEARS))[2].decode())

    def test_a_payment_short_of_its_interest_is_said_on_the_page(self):
        fields = {"kind": "balloon", "amount": "300000", "rate": "6%", "years": "10", "first-month": "1",
                  "first-year": "2026", "payment": "1000", "interest-only-years": "2"}
        page = self.server.get("/schedule?" + query(fields))[2].decode()
        self.assertIn('<p class="notice" role="alert" id="shortfall">From payment 25 (January 2028), 95 payments do '
                      'not cover their interest: the balance grows.</p>', page)

    def test_a_refused_answer_of_a_changing_loan_is_shown_at_its_field(self):
        for option, value in [("floor", "9%"), ("index", "4%@01-2032;3%@01-2031"), ("first-cap", "-1"),
                              ("fixed-years", "30"), ("frequency", "biweekly")]:
            with self.subTest(option=option):
                fields = dict(FIVE_ONE_ARM, **{option: value})
                if option == "index":
                    fields["worst-case"] = ""
                code, _, err = self.server.run("schedule", *command_arguments(fields))
                self.assertEqual(code, 2)
                status, _, body = self.server.get("/schedule?" + query(fields))
                self.assertEqual(status, 400)
                self.assertIn('<p class="refusal" id="s-%s-refusal">%s</p>'
                              % (option, html_escaped(words_of(err))), body.decode())

    def test_the_form_takes_the_answers_of_a_loan_that_changes(self):
        page = self.server.get("/")[2].decode()
        for name in ["fixed-years", "adjust-months", "margin", "index", "rounding", "first-cap", "periodic-cap",
                     "lifetime-cap", "floor", "worst-case", "best-case", "interest-only-years", "prepay", "frequency"]:
            self.assertIn('<label for="s-%s">' % name, page)
        self.assertIn('<option value="balloon">balloon</option><option value="adjustable">adjustable</option>', page)
        self.assertIn('<option value="monthly" selected>monthly</option><option value="biweekly">biweekly</option>',
                      page)
        # The form's first answers, sent with every loan, change nothing.
        defaults = dict(THIRTY_YEARS, rounding="nearest", prepay="shorten", frequency="monthly",
                        **{"worst-case": "no", "best-case": "no"})
        self.assertEqual(self.server.get("/schedule.csv?" + query(defaults))[2],
                         self.server.get("/schedule.csv?" + query(THIRTY_YEARS))[2])

    def test_the_chart_draws_the_payment_as_steps_beside_the_balance(self):
        svg = "{http://www.w3.org/2000/svg}polyline"
        payment = "#33853f"
        lines = list(ElementTree.fromstring(self.server.get("/chart.svg?" + query(FIVE_ONE_ARM))[2]).iter(svg))
        steps = [line for line in lines if line.get("stroke") == payment]
        # The line and its key in the legend; the line holds the four
        # payments of the worst case, each at a height of its own.
        self.assertEqual(len(steps), 2)
        line = max(steps, key=lambda line: len(line.get("points")))
        heights = {round(float(point.split(",")[1]), 3) for point in line.get("points").split()}
        self.assertEqual(len(heights), 4)
        plain = list(ElementTree.fromstring(self.server.get("/chart.svg?" + query(THIRTY_YEARS))[2]).iter(svg))
        self.assertEqual([line for line in plain if line.get("stroke") == payment], [])


def command_arguments(fields):
    """The command's options for a form's fields: a flag alone when yes, an
    index value an option each."""
    arguments = []
    for name, value in fields.items():
        if name == "worst-case":
            arguments += ["--worst-case"] if value == "yes" else []
        elif name == "index":
            for one in value.split(";"):
                arguments += ["--index", one]
        elif value:
            arguments += ["--" + name, value]
    return arguments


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

    def test_a_nul_or_a_control_character_in_a_field_is_refused_whole(self):
        """Each value reaches its reader whole, so it is refused in the words
        of every other surface rather than cut at the NUL ($1 for
        1%00000000000, AB for AB%00XYZ). The words: a number's and a text's
        refusal of the command, with the character shown as U+FFFD."""
        cases = [("amount", "1%00000000000", "amount 1\ufffd000000000: must be an amount, as 300000 or $300,000.00"),
                 ("name", "AB%00XYZ", "name: must not hold a control character (U+0000)"),
                 ("street", "12%01ELM", "street: must not hold a control character (U+0001)"),
                 ("arithmetic", "exact%00", "arithmetic exact\ufffd: must be single or exact"),
                 ("na%00me", "AB", "na\ufffdme: must not hold a control character (U+0000)"),
                 ("city%1B%5B2J", "X", "city\ufffd[2J: must not hold a control character (U+001B)")]
        for name, value, words in cases:
            with self.subTest(name=name, value=value):
                fields = query({given: text for given, text in THIRTY_YEARS.items() if given != name})
                fields += "&%s=%s" % (name, value)
                status, _, body = self.server.get("/schedule.csv?" + fields)
                self.assertEqual((status, body.decode()), (400, words + "\n"))
                status, _, body = self.server.get("/schedule?" + fields)
                self.assertEqual(status, 400)
                self.assertIn(html_escaped(words), body.decode())
        status, _, body = self.server.get("/payment.json?amount=100000%00&rate=.12&years=30")
        self.assertEqual((status, body.decode()), (400, "amount 100000\ufffd: must be an amount, as 300000 or $300,000.00\n"))

    def test_a_query_past_its_bounds_is_answered_with_the_reason(self):
        """Past 200 fields the query is refused before the library keeps a
        record of each field; once those filled the connection's memory the
        request got no reply at all."""
        lumps = "&".join(["lump=100@01-2030"] * 300)  # 4.5 KB
        started = time.monotonic()
        for target in ["/schedule.csv?" + lumps, "/schedule.csv?" + "&".join("a" * 3000)]:
            with self.subTest(fields=target.count("&") + 1):
                reply = raw_exchange(self.server.port, get_line(target))
                self.assertTrue(reply.startswith(b"HTTP/1.1 414 "), reply[:80])
                self.assertTrue(reply.endswith(b"\r\n\r\nthe query has more than 200 fields\n"), reply[-80:])
        self.assertLess(time.monotonic() - started, 3)
        # 200 fields are read, and refused by the routes in the command's words.
        status, _, body = self.server.get("/schedule.csv?" + "&".join(["colour=red"] * 200))
        self.assertEqual((status, body.decode()), (400, "colour: unknown field\n"))
        # A header block of 1,500 small headers (14 KB) is past the memory a
        # connection has: the library's own 431, with its reason.
        headers = "".join("X-%d: y\r\n" % number for number in range(1500))
        reply = raw_exchange(self.server.port, get_line("/", extra=headers))
        self.assertTrue(reply.startswith(b"HTTP/1.1 431 "), reply[:80])
        self.assertIn(b"too big", reply)

    def test_nothing_reaches_the_printer_or_a_file_named_by_the_request(self):
        for route, _ in DOWNLOADS:
            self.server.get(with_query(route, dict(THIRTY_YEARS, name="../../printed")))
        self.server.get("/schedule.txt?" + query(dict(THIRTY_YEARS, city="/tmp/quorvalex-city.txt")))
        self.assertFalse(os.path.exists(self.server.printer))
        self.assertEqual(sorted(os.listdir(self.server.folder)), [])
        self.assertFalse(os.path.exists("/tmp/quorvalex-city.txt"))


# The server's limits of time, short so that the cases that wait them out
# take seconds: nothing received for 2 seconds, a whole head in 4.
IDLE_SECONDS, HEAD_SECONDS = 2, 4
SHORT_TIMEOUTS = ("--idle-timeout", str(IDLE_SECONDS), "--head-timeout", str(HEAD_SECONDS))


class Connections(ServerCase):
    @classmethod
    def setUpClass(cls):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
        cls.server = Served(COMMAND, *SHORT_TIMEOUTS)

    def timed_request(self):
        started = time.monotonic()
        status, _, _ = self.server.get("/payment.json?amount=100000&rate=.12&years=30")
        return status, time.monotonic() - started

    def library_lines(self):
        """What the server has said on stderr besides its access log."""
        return [line for line in self.server.error_output().splitlines() if not ACCESS_LINE.fullmatch(line)]

    def test_slow_clients_do_not_hold_up_a_new_request(self):
        slow = []
        said_before = len(self.library_lines())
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
        # The library has the same words for each of them, which come to a
        # line, not one a connection.
        time.sleep(0.5)
        said = self.library_lines()[said_before:]
        self.assertLessEqual(len(said), 3, said[:5])

    def test_idle_and_slow_connections_are_closed(self):
        """A slow connection sends a header line every quarter second and
        never ends its head; an idle one sends half a request line and
        waits. The slow one is cut when its head is late, the idle one when
        it has been silent too long, each within a second of its limit."""
        import select
        slow = socket.create_connection(("127.0.0.1", self.server.port))
        slow.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        idle = socket.create_connection(("127.0.0.1", self.server.port))
        idle.sendall(b"GET / HT")
        started = time.monotonic()
        closed_after = {}
        while len(closed_after) < 2 and time.monotonic() - started < HEAD_SECONDS + 5:
            if "slow" not in closed_after:
                try:
                    slow.sendall(b"X-Slow: 1\r\n")
                except OSError:
                    pass
            watched = {name: connection for name, connection in [("slow", slow), ("idle", idle)]
                       if name not in closed_after}
            readable, _, _ = select.select(list(watched.values()), [], [], 0.25)
            for name, connection in watched.items():
                if connection not in readable:
                    continue
                try:
                    ended = connection.recv(100) == b""
                except OSError:
                    ended = True
                if ended:
                    closed_after[name] = time.monotonic() - started
        slow.close()
        idle.close()
        self.assertIn("slow", closed_after)
        self.assertGreater(closed_after["slow"], HEAD_SECONDS - 0.5)
        self.assertLess(closed_after["slow"], HEAD_SECONDS + 1)
        self.assertIn("idle", closed_after)
        self.assertGreater(closed_after["idle"], IDLE_SECONDS - 0.5)
        self.assertLess(closed_after["idle"], IDLE_SECONDS + 1)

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


class KeptConnections(ServerCase):
    """One connection for several requests, as a browser or a load balancer
    keeps it, within the same limits as a connection for one."""

    @classmethod
    def setUpClass(cls):
        cls.server = Served(COMMAND, *SHORT_TIMEOUTS)

    PATHS = ["/style.css", "/payment.json?amount=100000&rate=.12&years=30", "/nowhere", "/schedule.csv?rate=7"]

    def expected(self):
        return [self.server.get(path)[::2] for path in self.PATHS]  # (status, body) each on its own connection

    def test_several_requests_on_one_connection_and_pipelined(self):
        expected = self.expected()
        client = RawClient(self.server.port)
        try:
            for path, (status, body) in zip(self.PATHS, expected):
                client.send(get_line(path))
                line, headers, got = client.reply()
                self.assertEqual((int(line.split()[1]), got), (status, body))
                self.assertNotIn("close", headers.get("connection", ""))
            # All at once: the replies in the order asked.
            client.send(b"".join(get_line(path) for path in self.PATHS))
            replies = [client.reply() for _ in self.PATHS]
            self.assertEqual([(int(line.split()[1]), body) for line, _, body in replies], expected)
        finally:
            client.close()

    def test_http_1_0_keeps_the_connection_only_when_asked(self):
        for extra, kept in [("", False), ("Connection: keep-alive\r\n", True)]:
            with self.subTest(kept=kept):
                client = RawClient(self.server.port)
                try:
                    client.send(get_line("/style.css", "1.0", extra))
                    line, headers, body = client.reply()
                    self.assertRegex(line, r"^HTTP/1\.[01] 200 ")
                    if kept:
                        self.assertEqual(headers.get("connection"), "Keep-Alive")
                        client.send(get_line("/nowhere", "1.0", extra))
                        self.assertEqual(client.reply()[2], b"no such page\n")
                        self.assertIsNone(client.closed_after(0.5))
                    else:
                        self.assertIsNotNone(client.closed_after(1))
                finally:
                    client.close()

    def test_a_kept_connection_is_closed_when_idle_or_when_its_next_head_is_late(self):
        silent = RawClient(self.server.port)
        try:
            silent.send(get_line("/style.css"))
            self.assertIn(" 200 ", silent.reply()[0])
            closed = silent.closed_after(IDLE_SECONDS + 2)
            self.assertIsNotNone(closed)
            self.assertGreater(closed, IDLE_SECONDS - 0.5)
        finally:
            silent.close()
        # The next head a byte a quarter second, never silent for long: cut once late.
        slow = RawClient(self.server.port)
        try:
            slow.send(get_line("/style.css"))
            self.assertIn(" 200 ", slow.reply()[0])
            started = time.monotonic()
            try:
                for byte in get_line("/style.css")[:-2]:
                    slow.send(bytes([byte]))
                    time.sleep(0.25)
            except OSError:
                pass
            self.assertIsNotNone(slow.closed_after(2))
            self.assertGreater(time.monotonic() - started, HEAD_SECONDS - 0.5)
            self.assertLess(time.monotonic() - started, HEAD_SECONDS + 1.5)
        finally:
            slow.close()

    def test_a_refused_head_or_a_body_ends_the_connection(self):
        for data, status in [(get_line("/?" + "a" * 9000), 414),
                             (b"POST /schedule HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 405)]:
            with self.subTest(status=status):
                client = RawClient(self.server.port)
                try:
                    client.send(data)
                    line, headers, _ = client.reply()
                    self.assertIn(" %d " % status, line)
                    self.assertEqual(headers.get("connection"), "close")
                    self.assertIsNotNone(client.closed_after(2))
                finally:
                    client.close()


# A line of the access log: the time in UTC to the millisecond, the client,
# the method, the path, the status, the body's bytes and the milliseconds.
ACCESS_LINE = re.compile(r"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z) (\S+) (\S+) (\S+) (\d{3}|-) (\d+) "
                         r"(\d+\.\d\d)ms( incomplete)?")


class AccessLog(unittest.TestCase):
    def test_a_line_a_request_without_its_query(self):
        import datetime
        server = Served(COMMAND)
        try:
            asked = [("/schedule.csv?" + query(dict(THIRTY_YEARS, name="SECRET BORROWER")), 200),
                     ("/payment.json?amount=100000&rate=.12&years=30", 200),
                     ("/nowhere?name=SECRET%20BORROWER", 404),
                     ("/a%0Afake%20line?x=1", 404)]
            bodies = [server.get(path)[2] for path, _ in asked]
        finally:
            server.stop()
        lines = server.error_output().splitlines()
        self.assertEqual(len(lines), len(asked), lines)
        matches = [ACCESS_LINE.fullmatch(line) for line in lines]
        self.assertNotIn(None, matches, lines)
        # Each line is written once its reply is out, on the thread that sent
        # it: found by its path, not by its place.
        logged = {match.group(4): match for match in matches}
        now = datetime.datetime.now(datetime.timezone.utc)
        for (path, status), body in zip(asked, bodies):
            with self.subTest(path=path):
                # The path decoded, a byte outside printable ASCII (or %) as %XX.
                decoded = urllib.parse.unquote_to_bytes(path.split("?")[0])
                shown = "".join(chr(byte) if 0x20 < byte < 0x7f and byte != ord("%") else "%%%02X" % byte
                                for byte in decoded)
                match = logged.get(shown)
                self.assertIsNotNone(match, (shown, lines))
                when = datetime.datetime.strptime(match.group(1), "%Y-%m-%dT%H:%M:%S.%fZ").replace(
                    tzinfo=datetime.timezone.utc)
                self.assertLess(abs((now - when).total_seconds()), 60)
                self.assertEqual(match.group(2, 3, 5, 6), ("127.0.0.1", "GET", str(status), str(len(body))))
                self.assertIsNone(match.group(8))
        self.assertNotIn("SECRET", server.error_output())
        self.assertNotIn("amount", server.error_output())

    def test_off_writes_nothing(self):
        server = Served(COMMAND, "--access-log", "off")
        try:
            self.assertEqual(server.get("/style.css")[0], 200)
        finally:
            server.stop()
        self.assertEqual(server.error_output(), "")


def loopback_ipv6():
    try:
        with socket.socket(socket.AF_INET6) as probe:
            probe.bind(("::1", 0))
        return True
    except OSError:
        return False


class Listening(unittest.TestCase):
    def served_on(self, listen, *hosts):
        """A server on `listen`, stopped once reached from each of `hosts`;
        and the clients as its access log names them."""
        server = Served(COMMAND, listen=listen)
        try:
            for host in hosts:
                with self.subTest(listen=listen, host=host):
                    connection = RawClient(server.port, host)
                    connection.send(get_line("/style.css"))
                    self.assertIn(" 200 ", connection.reply()[0])
                    connection.close()
        finally:
            server.stop()
        errors = server.error_output()
        lines = [ACCESS_LINE.fullmatch(line) for line in errors.splitlines()]
        if not all(lines):
            self.fail("not only access lines on stderr:\n" + errors)
        return server, [line.group(2) for line in lines]

    def test_ipv4_and_ipv6_and_both(self):
        server, _ = self.served_on("127.0.0.1:0", "127.0.0.1")
        self.assertEqual(server.listening, "listening on http://127.0.0.1:%d/\n" % server.port)
        if not loopback_ipv6():
            self.skipTest("no IPv6 loopback on this machine")
        server, clients = self.served_on("[::1]:0", "::1")
        self.assertEqual(server.listening, "listening on http://[::1]:%d/\n" % server.port)
        self.assertEqual(clients, ["::1"])
        # [::] takes IPv4 clients too, named as IPv4 in the log.
        server, clients = self.served_on("[::]:0", "127.0.0.1", "::1")
        self.assertEqual(sorted(clients), ["127.0.0.1", "::1"])  # each on a thread of its own: in either order

    def test_every_address_is_named_by_the_machines_own(self):
        """For 0.0.0.0 or [::] the first line names an address of this
        machine a person can type, never the wildcard; the second names the
        machine and the other addresses, the loopback among them."""
        import subprocess
        own = subprocess.run(["ip", "-o", "addr", "show", "up"], capture_output=True, text=True).stdout
        for listen in ["0.0.0.0:0"] + (["[::]:0"] if loopback_ipv6() else []):
            with self.subTest(listen=listen):
                server = Served(COMMAND, listen=listen)
                try:
                    import threading
                    lines = []
                    reader = threading.Thread(target=lambda: lines.append(server.process.stdout.readline()),
                                              daemon=True)
                    reader.start()
                    reader.join(5)
                    also = lines[0] if lines else ""
                finally:
                    server.stop()
                self.assertNotIn(server.address, ("0.0.0.0", "[::]"))
                self.assertIn(" %s/" % server.address.strip("[]"), own)
                self.assertTrue(also.startswith("also as http://"), also)
                self.assertIn("http://127.0.0.1:%d/" % server.port, also)
                for url in re.findall(r"http://\[?([0-9a-f:.]+)\]?:\d+/", also):
                    self.assertIn(" %s/" % url, own)

    def test_a_port_in_use_is_refused_and_not_shared(self):
        first = Served(COMMAND)
        try:
            for listen in ["127.0.0.1:%d" % first.port, "0.0.0.0:%d" % first.port]:
                with self.subTest(listen=listen):
                    done = subprocess_run([COMMAND, "serve", "--listen", listen])
                    self.assertEqual((done.returncode, done.stdout, done.stderr),
                                     (1, "", "quorvalex serve: cannot listen on %s: address already in use\n" % listen))
            # The first one still answers every request.
            self.assertEqual(first.get("/style.css")[0], 200)
        finally:
            first.stop()

    def test_the_settings_are_bounded(self):
        for option, value, bounds in [("--threads", "0", "1 to 64"), ("--threads", "65", "1 to 64"),
                                      ("--connections", "20001", "1 to 20000"), ("--idle-timeout", "ten", "1 to 3600"),
                                      ("--head-timeout", "3601", "1 to 3600"), ("--idle-timeout", "-1", "1 to 3600")]:
            with self.subTest(option=option, value=value):
                done = subprocess_run([COMMAND, "serve", option, value])
                self.assertEqual((done.returncode, done.stderr),
                                 (2, "%s %s: must be a whole number from %s\n" % (option, value, bounds)))
        done = subprocess_run([COMMAND, "serve", "--access-log", "maybe"])
        self.assertEqual((done.returncode, done.stderr), (2, "--access-log maybe: must be on or off\n"))

    def test_help_lists_the_options_exit_statuses_and_environment(self):
        done = subprocess_run([COMMAND, "serve", "--help"])
        self.assertEqual(done.returncode, 0)
        for option in ["--listen", "--threads", "--connections", "--idle-timeout", "--head-timeout", "--access-log"]:
            self.assertRegex(done.stdout, r"\n  %s " % option)
        statuses = done.stdout.split("Exit status:\n")[1].split("\n\n")[0]
        self.assertEqual(re.findall(r"^  (\S+) ", statuses, re.M), ["0", "1", "2"])
        self.assertIn("address in use", statuses)
        self.assertRegex(done.stdout, r"Environment:\n  QUORVALEX_ARITHMETIC ")
        self.assertEqual([line for line in done.stdout.splitlines() if len(line) > 80], [])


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
