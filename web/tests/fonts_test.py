"""`quorvalex serve` where fontconfig finds no font: the drawn downloads
answer 500 with the one-line reason instead of a PDF or chart without its
text; the others are made as ever.

usage: fonts_test.py QUORVALEX [unittest arguments]"""
import os
import sys
import tempfile
import unittest
import urllib.parse

from served import Served

COMMAND = None

LOAN = {"amount": "1000", "rate": ".1", "years": "1", "first-month": "1", "first-year": "2020"}


class NoFonts(unittest.TestCase):
    def test_the_drawn_downloads_are_refused_with_the_reason(self):
        # A configuration naming no font folder.
        with tempfile.NamedTemporaryFile("w", suffix=".conf") as config:
            config.write('<?xml version="1.0"?>\n<fontconfig></fontconfig>\n')
            config.flush()
            server = Served(COMMAND, FONTCONFIG_FILE=config.name)
            try:
                fields = urllib.parse.urlencode(LOAN)
                for route, family in [("/schedule.pdf", "DejaVu Sans Mono"), ("/report.pdf", "DejaVu Sans"),
                                      ("/chart.svg", "DejaVu Sans")]:
                    with self.subTest(route=route):
                        status, headers, body = server.get(route + "?" + fields)
                        self.assertEqual(status, 500)
                        self.assertEqual(headers["Content-Type"], "text/plain; charset=utf-8")
                        self.assertEqual(body.decode(), "no usable font: fontconfig finds no %s (fonts-dejavu-core)\n"
                                         % family)
                for route in ["/schedule.txt", "/schedule.csv", "/schedule.json"]:
                    with self.subTest(route=route):
                        self.assertEqual(server.get(route + "?" + fields)[0], 200)
            finally:
                self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    COMMAND = sys.argv.pop(1)
    unittest.main()
