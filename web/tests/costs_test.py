"""The costs of a loan through `quorvalex serve` over HTTP: the whole
monthly payment on the result page, its refusals at their fields in the
command's words, and its downloads byte for byte against the command.

usage: costs_test.py QUORVALEX [unittest arguments]"""
import html
import json
import sys
import unittest

from served import ServedCase, arguments, query

# The anchor loan: $162,000 at 3.875% for 30 years on a $180,000 home, 10% down.
HOME = {"home-price": "180000", "down-payment": "10%", "rate": "3.875%", "years": "30", "first-month": "1",
        "first-year": "2025", "property-tax": "2160", "insurance": "1200", "hoa": "50", "pmi-monthly": "82.35",
        "name": "ANN <O'NEIL> & SONS", "date": "12-20-2026"}


class WholePayment(ServedCase):
    def test_the_result_page_shows_the_whole_payment_and_when_the_insurance_ends(self):
        status, _, body = self.server.get("/schedule?" + query(HOME))
        self.assertEqual(status, 200)
        page = body.decode()
        _, _, data = self.server.get("/schedule.json?" + query(HOME))
        housing = json.loads(data)["housing"]
        first = housing["first_payment"]["total"]
        self.assertIn('<p class="answer" id="whole-payment-total">$%s a month</p>' % "{:,.2f}".format(first), page)
        self.assertIn('id="whole-payment-bar"', page)
        self.assertIn("<li>Mortgage insurance ends August 2031 (78% of the original value), after 80 payments of "
                      "$82.35</li>", page)
        self.assertIn("From September 2031: $1,091.78 a month, without the mortgage insurance", page)
        # Each part's row holds the JSON's figure; its style is the costs' own sheet.
        for label, key in [("Property tax", "property_tax"), ("HOA dues", "hoa"),
                           ("Mortgage insurance", "mortgage_insurance")]:
            self.assertRegex(page, r"%s</span>[^<]*</th><td class=\"num\">%.2f</td>" %
                             (label.split(" ")[0], housing["first_payment"][key]))
        self.assertIn('<link rel="stylesheet" href="/costs.css">', page)
        status, headers, style = self.server.get("/costs.css")
        self.assertEqual((status, headers["Content-Type"]), (200, "text/css; charset=utf-8"))
        # The parts year by year beside the year table.
        self.assertIn("<caption>Year by year: the whole payment</caption>", page)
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
                self.assertIn('<p class="refusal" id="s-%s-refusal" role="alert">%s</p>'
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


if __name__ == "__main__":
    ServedCase.command = sys.argv.pop(1)
    unittest.main()
