#!/usr/bin/env python3
"""Runs the same random loans through two builds of the quorvalex command and
compares every byte they write: each format of `schedule` for each loan, a
portfolio of them all, `payment`, and the web page's result page, form and
downloads through `serve`. For a change that must not alter any output.

usage: tools/compare-outputs.py BEFORE_BIN_DIR AFTER_BIN_DIR [--loans N] [--seed S]
Exit status 0 when every output is the same, 1 otherwise (the differences named).
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

FORMATS = [
    ["--format", "text"],
    ["--format", "text", "--copies", "2"],
    ["--format", "pdf"],
    ["--format", "csv"],
    ["--format", "csv", "--by-year"],
    ["--format", "csv", "--by-loan"],
    ["--format", "json"],
    ["--format", "svg"],
    ["--format", "report"],
]

NAMES = ["JOHN Q. SAMPLE", "JOSÉ GARCÍA MUÑOZ", "Ann O'Neil", "李小龍", "A, B & \"C\"", ""]


def money(rng, low, high):
    value = rng.uniform(low, high)
    return f"{value:.2f}" if rng.random() < 0.5 else str(int(value))


def random_loan(rng):
    loan = {}
    balloon = rng.random() < 0.3
    if balloon:
        loan["kind"] = "balloon"
    loan["amount"] = money(rng, 1000, 2_000_000)
    loan["rate"] = rng.choice([".06", ".065", ".12", ".0875", ".03875", ".1", ".0525"]) if rng.random() < 0.6 \
        else f".{rng.randint(1, 1500):04d}"
    years = rng.choice([1, 5, 7, 10, 15, 20, 25, 30, 40, 2.5])
    loan["years"] = str(years)
    loan["first-month"] = str(rng.randint(1, 12))
    loan["first-year"] = str(rng.randint(1980, 2035))
    if rng.random() < 0.5:
        loan["tax"] = rng.choice([".22", ".28", ".15", ".33", ".4"])
    if balloon:
        if rng.random() < 0.5:
            loan["payment-rate"] = rng.choice([".06", ".1", ".12", "1"])
            loan["amortized-years"] = str(rng.choice([10, 20, 30, 40]))
        else:
            loan["payment"] = money(rng, 50, 20000)
    name = rng.choice(NAMES)
    if name:
        loan["name"] = name
        loan["street"] = "12 ELM STREET"
        loan["city"] = "SPRINGFIELD, IL 62704"
    scenario = rng.random() < 0.3 and float(years) >= 5
    if scenario:
        first_year = int(loan["first-year"])
        if rng.random() < 0.6:
            loan["extra"] = str(rng.choice([50, 100, 200, 500]))
            if rng.random() < 0.4:
                loan["extra-from"] = f"{rng.randint(1, 12):02d}-{first_year + 1}"
        if rng.random() < 0.5:
            loan["lump"] = f"{rng.choice([1000, 5000, 10000])}@06-{first_year + 2}"
        if "extra" not in loan and "lump" not in loan:
            loan["extra"] = "100"
    if not scenario and rng.random() < 0.3:
        loan["arithmetic"] = rng.choice(["single", "exact"])
    return loan


def options_of(loan):
    arguments = []
    for name, value in loan.items():
        arguments += [f"--{name}", value]
    return arguments


def run(binary, arguments, stdin=None, env=None):
    done = subprocess.run([binary] + arguments, input=stdin, capture_output=True, env=env, timeout=120)
    return done.returncode, done.stdout, done.stderr


def portfolio_csv(loans):
    columns = ["id", "kind", "amount", "rate", "years", "first-month", "first-year", "tax", "payment",
               "payment-rate", "amortized-years", "name", "street", "city", "extra", "extra-from", "lump"]

    def cell(text):
        return '"' + text.replace('"', '""') + '"' if any(c in text for c in ',"\n') else text

    lines = [",".join(columns)]
    for number, loan in enumerate(loans, 1):
        row = dict(loan, id=f"L{number}")
        row.pop("arithmetic", None)
        lines.append(",".join(cell(row.get(column, "")) for column in columns))
    return ("\r\n".join(lines) + "\r\n").encode()


class Server:
    def __init__(self, binary, env):
        self.process = subprocess.Popen([binary, "serve", "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env)
        line = self.process.stdout.readline().decode()
        self.base = line.split()[-1].rstrip("/")

    def get(self, path):
        for attempt in range(5):
            try:
                with urllib.request.urlopen(self.base + path, timeout=60) as reply:
                    return reply.status, reply.read()
            except urllib.error.HTTPError as error:
                return error.code, error.read()
            except (ConnectionError, urllib.error.URLError):
                time.sleep(0.2)
        return -1, b""

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--loans", type=int, default=200)
    parser.add_argument("--seed", type=int, default=27)
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    loans = [random_loan(rng) for _ in range(arguments.loans)]
    before = os.path.join(arguments.before, "quorvalex")
    after = os.path.join(arguments.after, "quorvalex")
    differences = []
    compared = 0
    with tempfile.TemporaryDirectory() as state:
        env = dict(os.environ, QUORVALEX_STATE_DIR=state)
        env.pop("QUORVALEX_ARITHMETIC", None)

        def compare(what, command, stdin=None):
            nonlocal compared
            compared += 1
            one = run(before, command, stdin, env)
            two = run(after, command, stdin, env)
            if one != two:
                differences.append(what)

        for number, loan in enumerate(loans, 1):
            for shape in FORMATS:
                compare(f"loan {number} {' '.join(shape)}", ["schedule"] + options_of(loan) + shape +
                        ["--date", "01-03-2027", "-o", "-"])
        portfolio = portfolio_csv(loans)
        for shape in [["--format", "csv"], ["--format", "csv", "--by-loan"], ["--format", "json"],
                      ["--format", "text"], ["--format", "pdf"]]:
            compare(f"portfolio {' '.join(shape)}",
                    ["schedule", "--loans", "-", "--date", "01-03-2027", "-o", "-"] + shape, portfolio)
        for number in range(arguments.loans):
            terms = ["--amount", money(rng, 100, 1_000_000), "--rate", f".{rng.randint(0, 2000):04d}",
                     "--years", str(rng.choice([1, 5, 10, 30, 40, 0, 45])), "--per-year", str(rng.choice([1, 4, 12, 13]))]
            compare(f"payment {number}", ["payment"] + terms)
            compare(f"payment {number} json", ["payment"] + terms + ["--format", "json"])

        servers = [Server(before, env), Server(after, env)]
        try:
            paths = ["/", "/style.css"]
            for loan in loans:
                query = urllib.parse.urlencode(dict(loan, date="01-03-2027"))
                paths += [f"/schedule?{query}", f"/schedule.csv?{query}", f"/report.pdf?{query}",
                          f"/chart.svg?{query}"]
            paths += ["/schedule?amount=abc", "/payment?amount=100000&rate=.12&years=30",
                      "/payment.json?amount=100000&rate=.12&years=30", "/schedule?rate=7.5"]
            for path in paths:
                compared += 1
                if servers[0].get(path) != servers[1].get(path):
                    differences.append(f"page {path[:120]}")
        finally:
            for server in servers:
                server.stop()

    print(f"{compared} outputs compared, {len(differences)} differ")
    for what in differences[:int(os.environ.get("COMPARE_SHOWN", "40"))]:
        print(f"  differs: {what}")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
