"""A `quorvalex serve` on a free port of the loopback, for the web tests."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request


# A loan with the home's answers, and three offers of one loan: the shared
# answers, then each offer's own, for the tests of the costs.
HOME = {"home-price": "180000", "down-payment": "10%", "rate": "3.875%", "years": "30", "first-month": "1",
        "first-year": "2025", "property-tax": "2160", "insurance": "1200", "hoa": "50", "pmi-monthly": "82.35"}
SHARED = {"home-price": "375000", "down-payment": "20%", "years": "30", "first-month": "2", "first-year": "2027",
          "property-tax": "1.1%", "insurance": "1500", "closing-date": "12-10-2026", "name": "JOHN Q. SAMPLE"}
OFFERS = {"offer1-label": "Bank A", "offer1-rate": "6.5%",
          "offer2-label": "Bank B", "offer2-rate": "6.125%", "offer2-points": "1.5", "offer2-fees": "1200",
          "offer3-label": "Credit Union", "offer3-rate": "5.875%", "offer3-points": "2.5", "offer3-fees": "2450"}


def query(fields):
    """The fields as a query string, as a form sends them."""
    return urllib.parse.urlencode(fields, quote_via=urllib.parse.quote)


def arguments(fields):
    """The same fields as the command's options."""
    listed = []
    for name, value in fields.items():
        listed += ["--" + name, value]
    return listed


def chromium(profile):
    """Headless Chromium driven by Selenium, its profile in `profile`."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    for flag in ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--no-first-run", "--disable-sync", "--disable-quic", "--window-size=1100,1900", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    # Chromium's sandbox does not start as root; anyone else keeps it.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"), options=options)


class Served:
    """Starts the built command's server in a scratch folder that is also the
    suite's state folder; the office printer points into it, so a printout
    would show up there. `options` go to `quorvalex serve` after --listen."""

    def __init__(self, command, *options, listen="127.0.0.1:0", **settings):
        self.command = command
        self.folder = tempfile.mkdtemp(prefix="quorvalex-serve-")
        self.printer = os.path.join(self.folder, "printer.txt")
        # A sanitizer build lists the leak suppressions it used on stderr,
        # which is not the command's to say.
        self.env = dict(os.environ, QUORVALEX_STATE_DIR=self.folder, QUORVALEX_PRINTER=self.printer,
                        LSAN_OPTIONS=os.environ.get("LSAN_OPTIONS", "") + ":print_suppressions=0", **settings)
        # The suite's arithmetic is the server's own setting, none unless given.
        if "QUORVALEX_ARITHMETIC" not in settings:
            self.env.pop("QUORVALEX_ARITHMETIC", None)
        # Its error output in a file, so a full pipe never stops the server.
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([command, "serve", "--listen", listen, *options], cwd=self.folder,
                                        env=self.env, stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.listening = self.process.stdout.readline()
        match = re.fullmatch(r"listening on http://(\[[0-9a-f:.]+\]|[0-9.]+):(\d+)/\n", self.listening)
        if not match:
            self.process.kill()
            self.errors.seek(0)
            raise RuntimeError("the server did not say where it listens: %r %r" % (self.listening, self.errors.read()))
        self.address = match.group(1)
        self.port = int(match.group(2))
        # The loopback for a server on every address, which the tests reach it by.
        host = {"[::]": "[::1]", "0.0.0.0": "127.0.0.1"}.get(listen.rpartition(":")[0], self.address)
        self.url = "http://%s:%d" % (host, self.port)

    def get(self, path, method="GET"):
        """(status, headers, body bytes)"""
        request = urllib.request.Request(self.url + path, method=method)
        try:
            with urllib.request.urlopen(request, timeout=30) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def run(self, *arguments):
        """The command itself, with the server's state folder: (status, out, err)."""
        done = subprocess.run([self.command, *arguments], cwd=self.folder, env=self.env, capture_output=True)
        return done.returncode, done.stdout, done.stderr.decode()

    def error_output(self):
        """What the server has written on stderr so far (all of it once stopped)."""
        if self.errors.closed:
            return self.stopped_errors
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=30)
        self.process.stdout.close()
        self.stopped_errors = self.error_output()
        self.errors.close()
        shutil.rmtree(self.folder, ignore_errors=True)
        return status


class ServedCase(unittest.TestCase):
    """Cases that share one server of the built command, named in `command`
    before the tests run."""
    command = None

    @classmethod
    def setUpClass(cls):
        cls.server = Served(ServedCase.command)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()


class BrowserCase(ServedCase):
    """Cases that share a server and one headless Chromium."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.profile = tempfile.mkdtemp(prefix="quorvalex-chromium-")
        cls.driver = chromium(cls.profile)
        cls.driver.set_page_load_timeout(30)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        super().tearDownClass()
