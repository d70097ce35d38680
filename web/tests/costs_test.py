"""The costs of a loan through `quorvalex serve` over HTTP: the whole
monthly payment on the result page, its refusals at their fields in the
command's words, and its downloads byte for byte against the command.

usage: costs_test.py QUORVALEX [unittest arguments]"""
import html
import json
import sys
import unittest

import served
from served import ServedCase, arguments, query

# The anchor loan: $162,000 at 3.875% for 30 years on a $180,000 home, 10% down.
HOME = dict(served.HOME, name="ANN <O'NEIL> & SONS", date="12-20-2026")


class WholePayment(ServedCase):
    def test_the_result_page_shows_the_whole_payment_and_when_the_insurance_ends(self):
        status, _, body = self.server.get("/schedule?" + query(HOME))
        self.assertEqual(status, 200)
        page = body.decode()
        _, _, data = self.server.get("/schedule.json?" + query(HOME))
        housing = json.loads(data)["housing"]
        first = housing["first_payment"]["total"]
        self.assertIn('<p class="headline-figure" id="whole-payment-total">$%s a month</p>' % "{:,.2f}".format(first), page)
        self.assertIn('id="whole-payment-bar"', page)
        self.assertIn("<li>Mortgage insurance ends August 2031 (78% of the original value), after 80 payments of "
                      "$82.35</li>", page)
        self.assertIn("From September 2031: $1,091.78 a month, without the mortgage insurance", page)
        # Each part's row holds the JSON's figure.
        for label, key in [("Property tax", "property_tax"), ("HOA dues", "hoa"),
                           ("Mortgage insurance", "mortgage_insurance")]:
            self.assertRegex(page, r"%s</span>[^<]*</th><td class=\"num\">\$%s</td>" %
                             (label.split(" ")[0], "{:,.2f}".format(housing["first_payment"][key])))
        # Their style is in the one sheet of every page.
        status, headers, style = self.server.get("/style.css")
        self.assertEqual((status, headers["Content-Type"]), (200, "text/css; charset=utf-8"))
        self.assertIn(b"#whole-payment", style)
        # The parts year by year beside the year table.
        self.assertIn('<caption id="year-parts-caption">Year by year: the whole payment</caption>', page)
        # A loan without the home's answers has none of it.
        plain = dict(HOME, amount="162000")
        for name in ["home-price", "down-payment", "property-tax", "insurance", "hoa", "pmi-monthly"]:
            del plain[name]
        _, _, body = self.server.get("/schedule?" + query(plain))
        self.assertNotIn("whole-payment", body.decode())

    def test_with_extra_payments_the_page_names_the_month_to_ask_for_cancellation(self):
        fields = dict(HOME, **{"home-price": "200000", "down-payment": "5%", "extra": "500"})
        _, _, body = self.server.get("/schedule?" + query(fields))
        page = body.decode()
        self.assertIn("<li>The borrower may ask to cancel it from January 2028 (80% of the original value by the "
                      "payments made)</li>", page)
        self.assertIn("<li>Mortgage insurance ends July 2033 (78% of the original value)", page)

    def test_a_refused_home_answer_is_shown_at_its_field_in_the_commands_words(self):
        for option, value in [("down-payment", "200000"), ("property-tax", "-5"), ("pmi", "0.55"),
                              ("home-price", "0"), ("insurance", "lots")]:
            with self.subTest(option=option):
                fields = dict(HOME, **{option: value})
                if option == "pmi":
                    del fields["pmi-monthly"]
                code, _, err = self.server.run("schedule", *arguments(fields), "--format", "csv")
                self.assertEqual(code, 2)
                words = err.strip().split("\n")[0].removeprefix("quorvalex: --")
                status, _, body = self.server.get("/schedule?" + query(fields))
                page = body.decode()
                self.assertEqual(status, 400)
                self.assertIn('<p class="refusal" id="s-%s-refusal">%s</p>'
                              % (option, html.escape(words, quote=True).replace("&#x27;", "&#39;")), page)
                status, _, line = self.server.get("/schedule.csv?" + query(fields))
                self.assertEqual((status, line.decode()), (400, words + "\n"))

    def test_the_downloads_are_what_the_command_writes(self):
        for route, options in [("/schedule.csv", ["--format", "csv"]),
                               ("/schedule.csv?by-year=1", ["--format", "csv", "--by-year"]),
                               ("/schedule.csv?by-loan=1", ["--format", "csv", "--by-loan"]),
                               ("/schedule.json", ["--format", "json"]), ("/schedule.txt", ["--format", "text"]),
                               ("/report.pdf", ["--format", "report"])]:
            with self.subTest(route=route):
                path, _, extra = route.partition("?")
                status, _, body = self.server.get(path + "?" + query(HOME) + ("&" + extra if extra else ""))
                self.assertEqual(status, 200)
                code, out, err = self.server.run("schedule", *arguments(HOME), *options)
                self.assertEqual((code, err), (0, ""))
                self.assertEqual(body, out)


# Three offers of one loan, as the page's fields name them, with markup in a name and a label.
OFFERS = {**served.SHARED, **served.OFFERS, "name": "ANN & <SONS>", "date": "12-20-2026", "offer2-label": "Bank <B>"}


def compare_arguments(fields):
    """The same fields as `quorvalex compare` takes them."""
    listed, offers = [], {}
    for name, value in fields.items():
        if name.startswith("offer") and name[6:7] == "-":
            offers.setdefault(int(name[5]), []).append("%s=%s" % (name[7:], value))
        else:
            listed += ["--" + name, value]
    for number in sorted(offers):
        listed += ["--offer", ",".join(offers[number])]
    return listed


class CostOfCredit(ServedCase):
    FIELDS = dict(HOME, **{"closing-date": "12-16-2024", "first-month": "2", "points": "1", "fees": "1500",
                           "disclosed-apr": "4.60"})

    def test_the_result_page_names_each_figure_and_says_what_it_means(self):
        status, _, body = self.server.get("/schedule?" + query(self.FIELDS))
        self.assertEqual(status, 200)
        page = body.decode()
        _, _, data = self.server.get("/schedule.json?" + query(self.FIELDS))
        cost = json.loads(data)["cost_of_credit"]
        self.assertIn('<section id="cost-of-credit">', page)
        self.assertIn('<dt>Annual Percentage Rate (APR)</dt><dd class="figure">%s%%</dd><dd class="meaning">Your '
                      'costs over the loan term expressed as a rate. This is not your interest rate.</dd>'
                      % ("%g" % cost["apr"]), page)
        self.assertIn('<dt>Total Interest Percentage (TIP)</dt><dd class="figure">%s%%</dd>'
                      % ("%g" % cost["total_interest_percent"]), page)
        self.assertIn('<dt>In 5 Years: principal paid off</dt><dd class="figure">$%s</dd>'
                      % "{:,.2f}".format(cost["in_5_years"]["principal_paid"]), page)
        self.assertIn('<p class="answer" id="disclosed-apr">The disclosed APR of 4.6% is not accurate', page)

    def test_a_refused_answer_of_the_cost_of_credit_is_shown_at_its_field(self):
        for option, value in [("points", "101"), ("fees", "-5"), ("closing-date", "03-01-2025"),
                              ("disclosed-apr", "abc")]:
            with self.subTest(option=option):
                fields = dict(self.FIELDS, **{option: value})
                code, _, err = self.server.run("schedule", *arguments(fields), "--format", "csv")
                self.assertEqual(code, 2)
                words = err.strip().removeprefix("quorvalex: --")
                status, _, body = self.server.get("/schedule?" + query(fields))
                self.assertEqual(status, 400)
                self.assertIn('<p class="refusal" id="s-%s-refusal">%s</p>' % (option, words),
                              body.decode())


class Compare(ServedCase):
    def test_the_form_has_the_shared_answers_and_each_offers_own(self):
        status, _, body = self.server.get("/compare")
        self.assertEqual(status, 200)
        page = body.decode()
        for name in ["amount", "home-price", "years", "closing-date", "offer1-rate", "offer4-label", "offer2-points",
                     "offer3-fees"]:
            self.assertIn('<label for="c-%s">' % name, page)
        _, _, home = self.server.get("/")
        self.assertIn('<a href="/compare">', home.decode())

    def test_three_offers_side_by_side_as_the_command_has_them(self):
        status, _, body = self.server.get("/compare?" + query(OFFERS))
        self.assertEqual(status, 200)
        page = body.decode()
        code, out, err = self.server.run("compare", *compare_arguments(OFFERS), "--format", "csv")
        self.assertEqual((code, err), (0, ""))
        rows = [line.split(",") for line in out.decode().strip().split("\r\n")]
        header = rows[0]
        offers = [dict(zip(header, row)) for row in rows[1:]]
        self.assertEqual(len(offers), 3)
        # The labels escaped as column headings, each offer's APR in its row.
        self.assertIn('<th scope="col" class="num">Bank &lt;B&gt;</th>', page)
        self.assertNotIn("<B>", page)
        self.assertIn("<tr><th scope=\"row\">APR</th>" + "".join(
            '<td class="num">%s%%</td>' % offer["apr"] for offer in offers) + "</tr>", page)
        self.assertIn('<td class="num">07-2033 (78)</td>', page)
        self.assertIn('<img class="chart" id="cost-chart" src="/compare.svg?', page)
        for route, form in [("/compare.csv", "csv"), ("/compare.json", "json"), ("/compare.txt", "text"),
                            ("/compare.pdf", "pdf"), ("/compare.svg", "svg")]:
            with self.subTest(route=route):
                status, _, download = self.server.get(route + "?" + query(OFFERS))
                self.assertEqual(status, 200)
                code, out, err = self.server.run("compare", *compare_arguments(OFFERS), "--format", form)
                self.assertEqual((code, err), (0, ""))
                self.assertEqual(download, out)

    def test_a_refused_offer_is_shown_at_its_field(self):
        fields = dict(OFFERS, **{"offer2-rate": "150"})
        status, _, body = self.server.get("/compare?" + query(fields))
        self.assertEqual(status, 400)
        self.assertIn('<p class="refusal" id="c-offer2-rate-refusal">offer2-rate 150: must be below '
                      '100%</p>', body.decode())
        status, _, line = self.server.get("/compare.csv?" + query(fields))
        self.assertEqual((status, line.decode()), (400, "offer2-rate 150: must be below 100%\n"))
        one = {name: value for name, value in OFFERS.items() if not name.startswith(("offer2", "offer3"))}
        status, _, body = self.server.get("/compare?" + query(one))
        self.assertEqual(status, 400)
        # Not a field's: in the summary, linked to none.
        self.assertIn('<li>offer: give two to four offers to compare, not 1</li>', body.decode())
        # Every refusal at once, each at its field.
        fields = dict(OFFERS, **{"offer2-rate": "150", "offer3-points": "101", "colour": "red"})
        status, _, body = self.server.get("/compare?" + query(fields))
        self.assertEqual(status, 400)
        page = body.decode()
        self.assertIn("<h2 id=\"error-summary-title\">2 answers need a change</h2>", self.server.get(
            "/compare?" + query(dict(OFFERS, **{"offer2-rate": "150", "offer3-points": "101"})))[2].decode())
        self.assertIn('<li>colour: unknown field</li>', page)
        status, _, lines = self.server.get("/compare.csv?" + query(dict(OFFERS, **{"offer2-rate": "150",
                                                                                  "offer3-points": "101"})))
        self.assertEqual(status, 400)
        self.assertEqual(len(lines.decode().splitlines()), 2, lines)
        for extra, words in [({"colour": "red"}, "colour: unknown field"),
                             ({"offer5-rate": "6%"}, "offer5-rate: unknown field"),
                             ({"offer1-extra": "100"}, "offer1-extra: unknown field")]:
            status, _, line = self.server.get("/compare.csv?" + query(dict(OFFERS, **extra)))
            self.assertEqual((status, line.decode()), (400, words + "\n"))


if __name__ == "__main__":
    ServedCase.command = sys.argv.pop(1)
    unittest.main()
