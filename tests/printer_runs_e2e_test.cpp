// Runs of the printer programs at the same time, cut short by a signal, and
// printing to commands that fail: whole programs, from pipes and in a pty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testing/held_file.h"
#include "testing/pdf_reader.h"
#include "tests/menu_screen.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kMarker = "*** PRINTOUT INTERRUPTED ***\n\f\n";
const std::string kWaitingRow = std::string(16, ' ') + "WAITING FOR THE PRINTER - IN USE BY ANOTHER RUN";

// The answers of QX002 for a 30-year loan to `name`, and X at the menu it
// hands over to.
std::string keysFor(const std::string& name, int copies) {
  return "\r" + name + "\r12 ELM STREET\rSPRINGFIELD, IL 62701\r.22\r100000\r.12\r30\r1\r1990\r" +
         std::to_string(copies) + "\rX";
}

// A program started in `folder` with its keys from a pipe and its screen
// output to a file there.
class PipedRun {
 public:
  PipedRun(const std::string& program, const std::string& keys, const std::string& folder) {
    int keyPipe[2];
    EXPECT_EQ(pipe2(keyPipe, O_CLOEXEC), 0);
    const std::string screen = folder + "/screen-" + std::to_string(++started_) + ".out";
    child_ = fork();
    if (child_ == 0) {
      int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(folder.c_str()) != 0 || out < 0) _exit(126);
      dup2(keyPipe[0], STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(keyPipe[1]);
      const std::string path = programPath(program);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(keyPipe[0]);
    EXPECT_EQ(write(keyPipe[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(keyPipe[1]);
  }
  ~PipedRun() {
    if (!status_) {
      kill(child_, SIGKILL);
      (void)waitForExit();
    }
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  void signal(int number) { kill(child_, number); }
  // The exit status, 128 + signal when a signal ended it.
  int waitForExit() {
    if (!status_) {
      int raw = 0;
      while (waitpid(child_, &raw, 0) < 0 && errno == EINTR) {
      }
      status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
    return *status_;
  }

 private:
  static inline int started_ = 0;
  pid_t child_ = -1;
  std::optional<int> status_;
};

bool canonicalWithEcho(const termios& modes) {
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

// A printer device that takes the printout only as fast as the test reads
// it, a named pipe: to a file, the programs print 99 copies sooner than a
// test can send a signal while they print.
class SlowDevice {
 public:
  explicit SlowDevice(std::string path) : path_(std::move(path)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0644), 0);
    fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
  }
  ~SlowDevice() { close(fd_); }
  SlowDevice(const SlowDevice&) = delete;
  SlowDevice& operator=(const SlowDevice&) = delete;

  const std::string& path() const { return path_; }
  const std::string& received() const { return received_; }
  // Reads until `bytes` have come; false when they do not within 10 s.
  bool readUntil(size_t bytes) { return read(bytes) >= bytes; }
  // Reads until the program has closed the device; false when it does not
  // within 10 s.
  bool readToTheEnd() { return read(std::string::npos), closed_; }

 private:
  size_t read(size_t bytes) {
    for (int waits = 0; waits < 1000 && received_.size() < bytes && !closed_;) {
      char buffer[1 << 16];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got > 0) {
        received_.append(buffer, static_cast<size_t>(got));
        continue;
      }
      // No writer yet reads as an end too; one that has written and gone is the end.
      if (got == 0 && !received_.empty()) closed_ = true;
      pollfd end{fd_, POLLIN, 0};
      if (!closed_ && poll(&end, 1, 10) == 0) ++waits;
    }
    return received_.size();
  }

  std::string path_;
  int fd_ = -1;
  std::string received_;
  bool closed_ = false;
};

class PrinterRunsE2eTest : public ::testing::Test {
 protected:
  std::string inFolder(const std::string& name) const { return folder_ / name; }
  std::string makeFolder(const std::string& name) const {
    fs::create_directories(inFolder(name));
    return inFolder(name);
  }

  // The printout of one run made alone, to `setting` (a path in the
  // folder, or unset for a new file there), in `folder`.
  static int runAlone(const std::string& keys, const std::optional<std::string>& setting,
                      const std::string& folder) {
    ScopedSetting printer("QUORVALEX_PRINTER", setting);
    PipedRun run("QX002", keys, folder);
    return run.waitForExit();
  }
  // Every run at once, all to `setting`, each in `folder`.
  static std::vector<int> runAtOnce(const std::vector<std::string>& keys,
                                    const std::optional<std::string>& setting, const std::string& folder) {
    ScopedSetting printer("QUORVALEX_PRINTER", setting);
    std::vector<std::unique_ptr<PipedRun>> runs;
    for (const std::string& k : keys) runs.push_back(std::make_unique<PipedRun>("QX002", k, folder));
    std::vector<int> statuses;
    for (auto& run : runs) statuses.push_back(run->waitForExit());
    return statuses;
  }

  // Types the answers of `keysFor` in a pty session, each at its question.
  void answerInPty(PtySession& session, const std::string& name, int copies) {
    const std::pair<std::string, std::string> answers[] = {
        {"or press RETURN to use System Date:", "\r"},
        {"NAME FOR SCHEDULE:", name + "\r"},
        {"STREET ADDRESS:", "12 ELM STREET\r"},
        {"CITY - STATE - ZIP:", "SPRINGFIELD, IL 62701\r"},
        {"> TAX RATE: ?", ".22\r"},
        {"AMOUNT OF LOAN (use no comma or $) ?", "100000\r"},
        {"INTEREST RATE AS A DECIMAL?", ".12\r"},
        {"LOAN PERIOD IS FOR HOW MANY YEARS?", "30\r"},
        {"MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?", "1\r"},
        {"YEAR OF FIRST PAYMENT (enter as 19YY)?", "1990\r"},
        {"HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED?", std::to_string(copies) + "\r"},
    };
    for (const auto& [question, reply] : answers) {
      ASSERT_TRUE(session.waitForText(question)) << question << "\n" << session.screen().dump();
      session.send(reply);
    }
  }
  std::unique_ptr<PtySession> startInPty() {
    return std::make_unique<PtySession>(std::vector<std::string>{programPath("QX002")}, folder_.path());
  }

  ScratchFolder folder_;
  ScopedSetting state_{"QUORVALEX_STATE_DIR", folder_ / "state"};
};

TEST_F(PrinterRunsE2eTest, EightRunsAtOnceToOneFileGiveEightWholePrintouts) {
  constexpr int kRuns = 8;
  std::vector<std::string> keys;
  std::vector<std::string> alone;
  for (int i = 0; i < kRuns; ++i) {
    keys.push_back(keysFor("BORROWER " + std::to_string(i), 3));
    const std::string path = inFolder("alone-" + std::to_string(i) + ".txt");
    ASSERT_EQ(runAlone(keys.back(), path, folder_.path()), 0);
    alone.push_back(contentsOf(path));
    ASSERT_GT(alone.back().size(), 100000u);
  }
  const std::string shared = inFolder("printer.log");
  EXPECT_EQ(runAtOnce(keys, shared, folder_.path()), std::vector<int>(kRuns, 0));

  // The file is the eight printouts one after the other, in some order.
  const std::string together = contentsOf(shared);
  std::vector<bool> found(kRuns, false);
  for (size_t at = 0; at < together.size();) {
    int run = 0;
    while (run < kRuns && (found[run] || together.compare(at, alone[run].size(), alone[run]) != 0)) ++run;
    ASSERT_LT(run, kRuns) << "no whole printout at byte " << at << ":\n" << together.substr(at, 400);
    found[run] = true;
    at += alone[run].size();
  }
  EXPECT_EQ(found, std::vector<bool>(kRuns, true));
}

struct NewFileCase {
  const char* name;
  std::optional<std::string> setting;  // "{}" stands for the run's folder
  std::string files;                   // the names of the runs' files, a pattern
  bool pdf;
};
void PrintTo(const NewFileCase& c, std::ostream* out) { *out << c.name; }

class NewFilesAtOnceTest : public PrinterRunsE2eTest, public ::testing::WithParamInterface<NewFileCase> {
 protected:
  static std::string settingIn(const std::string& folder) {
    std::string setting = GetParam().setting.value_or("");
    if (size_t at = setting.find("{}"); at != std::string::npos) setting.replace(at, 2, folder);
    return setting;
  }
  // The printout of the one file in `folder` besides the screen outputs,
  // as text or as the lines of its PDF pages.
  static std::vector<std::string> printoutsIn(const std::string& folder) {
    std::vector<std::string> printouts;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename();
      if (name.starts_with("screen-")) continue;
      EXPECT_TRUE(std::regex_match(name, std::regex(GetParam().files))) << name;
      if (!GetParam().pdf) {
        printouts.push_back(contentsOf(entry.path()));
        continue;
      }
      std::string pages;
      for (const TextPage& page : readPdfPages(entry.path())) {
        for (const std::string& line : page) pages += line + "\n";
        pages += "\f\n";
      }
      printouts.push_back(pages);
    }
    std::sort(printouts.begin(), printouts.end());
    return printouts;
  }
};

// New files are never shared: each run gets one of its own, whole.
TEST_P(NewFilesAtOnceTest, EachRunGetsAWholeFileOfItsOwn) {
  constexpr int kRuns = 4;
  std::vector<std::string> keys;
  std::vector<std::string> alone;
  for (int i = 0; i < kRuns; ++i) {
    keys.push_back(keysFor("BORROWER " + std::to_string(i), 2));
    const std::string folder = makeFolder("alone-" + std::to_string(i));
    const std::optional<std::string> setting =
        GetParam().setting ? std::optional(settingIn(folder)) : std::nullopt;
    ASSERT_EQ(runAlone(keys.back(), setting, folder), 0);
    std::vector<std::string> printouts = printoutsIn(folder);
    ASSERT_EQ(printouts.size(), 1u);
    alone.push_back(printouts[0]);
  }
  std::sort(alone.begin(), alone.end());
  const std::string folder = makeFolder("together");
  const std::optional<std::string> setting = GetParam().setting ? std::optional(settingIn(folder)) : std::nullopt;
  EXPECT_EQ(runAtOnce(keys, setting, folder), std::vector<int>(kRuns, 0));
  EXPECT_EQ(printoutsIn(folder), alone);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NewFilesAtOnceTest,
    ::testing::Values(NewFileCase{"TextByDefault", std::nullopt, R"(QX002-\d{8}-\d{6}(-[1-3])?\.txt)", false},
                      NewFileCase{"PdfPath", "{}/smith.pdf", R"(smith(-[1-3])?\.pdf)", true},
                      NewFileCase{"PdfFolder", "pdf:{}", R"(QX002-\d{8}-\d{6}(-[1-3])?\.pdf)", true}),
    [](const auto& info) { return std::string(info.param.name); });

// One copy's printout, each copy of a run being the same bytes.
std::string oneCopy(const std::string& folder) {
  const std::string path = folder + "/one-copy.txt";
  ScopedSetting printer("QUORVALEX_PRINTER", path);
  PipedRun run("QX002", keysFor("JOHN Q. SAMPLE", 1), folder);
  EXPECT_EQ(run.waitForExit(), 0);
  return contentsOf(path);
}

// What was printed before the marker: whole lines of the copies, in order.
void expectCutAtALineEnd(const std::string& printed, const std::string& copy) {
  ASSERT_FALSE(copy.empty());
  ASSERT_TRUE(printed.ends_with("\n")) << printed.substr(printed.size() - std::min<size_t>(printed.size(), 200));
  for (size_t at = 0; at < printed.size(); at += copy.size()) {
    ASSERT_EQ(printed.compare(at, copy.size(), copy, 0, std::min(copy.size(), printed.size() - at)), 0)
        << "differs in the copy from byte " << at;
  }
}

TEST_F(PrinterRunsE2eTest, SignalWhilePrintingFromAPipeEndsThePrintoutAtALineEnd) {
  const std::string copy = oneCopy(folder_.path());
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string log = inFolder("printer-" + std::to_string(signal) + ".log");
    std::string printed;
    {
      SlowDevice device(inFolder("device-" + std::to_string(signal)));
      ScopedSetting printer("QUORVALEX_PRINTER", device.path());
      PipedRun run("QX002", keysFor("JOHN Q. SAMPLE", 99), folder_.path());
      ASSERT_TRUE(device.readUntil(5 * copy.size() / 2));
      run.signal(signal);
      ASSERT_TRUE(device.readToTheEnd());
      EXPECT_EQ(run.waitForExit(), 128 + signal);
      printed = device.received();
      std::ofstream(log, std::ios::binary) << printed;
    }
    ASSERT_TRUE(printed.ends_with("\n" + kMarker));
    printed.resize(printed.size() - kMarker.size());
    EXPECT_LT(printed.size(), 99 * copy.size());
    ASSERT_NO_FATAL_FAILURE(expectCutAtALineEnd(printed, copy));

    // The next run appending to the file starts on a page of its own.
    ASSERT_EQ(runAlone(keysFor("JOHN Q. SAMPLE", 1), log, folder_.path()), 0);
    EXPECT_TRUE(contentsOf(log).ends_with(kMarker + copy));
  }
}

TEST_F(PrinterRunsE2eTest, CtrlCWhilePrintingInATerminalEndsThePrintoutAndGivesTheTerminalBack) {
  const std::string copy = oneCopy(folder_.path());
  SlowDevice device(inFolder("device"));
  ScopedSetting printer("QUORVALEX_PRINTER", device.path());
  std::unique_ptr<PtySession> session = startInPty();
  ASSERT_NO_FATAL_FAILURE(answerInPty(*session, "JOHN Q. SAMPLE", 99));
  ASSERT_TRUE(device.readUntil(2 * copy.size()));
  session->send("\x03");
  ASSERT_TRUE(device.readToTheEnd());
  EXPECT_EQ(session->waitForExit(), 128 + SIGINT);
  EXPECT_TRUE(canonicalWithEcho(session->terminalModes()));
  EXPECT_TRUE(session->screen().cursorVisible());
  EXPECT_EQ(session->screen().cursorColumn(), 1);

  std::string printed = device.received();
  ASSERT_TRUE(printed.ends_with("\n" + kMarker));
  printed.resize(printed.size() - kMarker.size());
  ASSERT_NO_FATAL_FAILURE(expectCutAtALineEnd(printed, copy));
}

TEST_F(PrinterRunsE2eTest, CtrlCWhilePrintingToACommandEndsThePrintoutAndWaitsForTheCommand) {
  const std::string copy = oneCopy(folder_.path());
  // The command reads nothing for a second: the pipe fills and the run is
  // still printing when Ctrl-C comes, once the command has started.
  ScopedSetting printer("QUORVALEX_PRINTER", "|touch started; (sleep 1; cat) > slow.txt");
  std::unique_ptr<PtySession> session = startInPty();
  ASSERT_NO_FATAL_FAILURE(answerInPty(*session, "JOHN Q. SAMPLE", 99));
  for (int tries = 0; tries < 500 && !fs::exists(inFolder("started")); ++tries) session->settle(10ms);
  ASSERT_TRUE(fs::exists(inFolder("started"))) << session->screen().dump();
  session->send("\x03");
  EXPECT_EQ(session->waitForExit(), 128 + SIGINT);
  EXPECT_TRUE(canonicalWithEcho(session->terminalModes()));

  std::string printed = contentsOf(inFolder("slow.txt"));
  ASSERT_TRUE(printed.ends_with("\n" + kMarker)) << printed.size() << " bytes";
  printed.resize(printed.size() - kMarker.size());
  ASSERT_NO_FATAL_FAILURE(expectCutAtALineEnd(printed, copy));
  const std::string journal = contentsOf(folder_ / "state/printouts.log");
  EXPECT_TRUE(journal.ends_with("\tinterrupted by signal 2\n")) << journal;
}

TEST_F(PrinterRunsE2eTest, ACommandsOutputGoesToTheJournalNeverToTheScreen) {
  const std::string copy = oneCopy(folder_.path());
  ScopedSetting printer("QUORVALEX_PRINTER",
                        "|echo 'request id is office-12 (1 file(s))'; echo second line; cat > printed.txt");
  std::unique_ptr<PtySession> session = startInPty();
  ASSERT_NO_FATAL_FAILURE(answerInPty(*session, "JOHN Q. SAMPLE", 1));
  ASSERT_TRUE(session->waitUntil(showsMenu)) << session->screen().dump();
  session->send("X");
  EXPECT_EQ(session->waitForExit(), 0);
  EXPECT_EQ(session->output().find("request id"), std::string::npos);
  EXPECT_EQ(session->output().find("second line"), std::string::npos);
  EXPECT_EQ(contentsOf(inFolder("printed.txt")), copy);
  const std::string journal = contentsOf(folder_ / "state/printouts.log");
  EXPECT_TRUE(journal.ends_with("\t1 copy\tok\trequest id is office-12 (1 file(s))\n")) << journal;
}

TEST_F(PrinterRunsE2eTest, RunWaitsForThePrinterAndSaysSo) {
  const std::string copy = oneCopy(folder_.path());
  struct Case {
    const char* label;
    bool otherRunFinishes;  // else Ctrl-C while waiting
  };
  for (const Case& c : {Case{"the other run finishes", true}, Case{"Ctrl-C while waiting", false}}) {
    SCOPED_TRACE(c.label);
    const std::string log = inFolder(std::string("printer-") + (c.otherRunFinishes ? "a" : "b") + ".log");
    ScopedSetting printer("QUORVALEX_PRINTER", log);
    HeldFile other(log);
    ASSERT_TRUE(other.locked());
    std::unique_ptr<PtySession> session = startInPty();
    ASSERT_NO_FATAL_FAILURE(answerInPty(*session, "JOHN Q. SAMPLE", 1));
    ASSERT_TRUE(session->waitForRow(12, kWaitingRow)) << session->screen().dump();
    EXPECT_EQ(session->screen().row(11), std::string(16, ' ') + "PRINTING ... please stand by ....");
    // The run tries the lock now and then, so that it prints nothing while
    // it waits shows only over time: a fixed wait is the only honest check.
    session->settle(200ms);
    EXPECT_EQ(contentsOf(log), "") << "nothing printed while the other run holds the file";
    if (c.otherRunFinishes) {
      other.release();
      // The end row of the printing screen lasts only until the menu comes.
      ASSERT_TRUE(session->waitUntil(showsMenu)) << session->screen().dump();
      EXPECT_EQ(contentsOf(log), copy);
      session->send("X");
      EXPECT_EQ(session->waitForExit(), 0);
    } else {
      session->send("\x03");
      EXPECT_EQ(session->waitForExit(), 128 + SIGINT);
      EXPECT_TRUE(canonicalWithEcho(session->terminalModes()));
      EXPECT_TRUE(session->screen().cursorVisible());
      EXPECT_EQ(contentsOf(log), "");
    }
  }
}

TEST_F(PrinterRunsE2eTest, FailedCommandIsReportedWithItsStatusAndNothingElseReachesTheScreen) {
  // The row as the reason shows there: " PRINTER FAILED: REASON ", and
  // one longer than 80 columns cut to 76 columns and "... " (the trailing
  // blank not kept by the screen), counted by hand.
  struct Case {
    std::string setting;
    std::string row;
  };
  const Case cases[] = {
      {"|nonexistentcmd", " PRINTER FAILED: |nonexistentcmd exited with status 127: sh: 1: nonexistentc..."},
      {"|false", " PRINTER FAILED: |false exited with status 1"},
      {"|cat >/dev/null; echo 'lp: no such queue' >&2; exit 1",
       " PRINTER FAILED: |cat >/dev/null; echo 'lp: no such queue' >&2; exit 1 exite..."},
      // Two bytes a character: a cut after 76 bytes would fall inside the 19th.
      {"|cat >/dev/null; echo \u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9"
       "\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9 >&2; exit 3",
       " PRINTER FAILED: |cat >/dev/null; echo \u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9"
       "\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9 >&2; exit 3 exit..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedSetting printer("QUORVALEX_PRINTER", c.setting);
    std::unique_ptr<PtySession> session = startInPty();
    ASSERT_NO_FATAL_FAILURE(answerInPty(*session, "JOHN Q. SAMPLE", 1));
    ASSERT_TRUE(session->waitForText("PRESS ANY KEY TO RETURN TO THE MENU")) << session->screen().dump();
    const std::vector<std::string> rows = session->screen().rows();
    std::vector<std::string> expected(10, "");
    expected.push_back(std::string(16, ' ') + "PRINTING ... please stand by ....");
    expected.insert(expected.end(), 3, "");
    expected.push_back(c.row);
    expected.push_back("PRESS ANY KEY TO RETURN TO THE MENU");
    EXPECT_EQ(rows, expected) << session->screen().dump();
    session->send(" ");
    ASSERT_TRUE(session->waitUntil(showsMenu)) << session->screen().dump();
    session->send("X");
    EXPECT_EQ(session->waitForExit(), 0);
  }
}

// With no font fontconfig can find, a PDF printout is a printer failure,
// told before any file is made, rather than pages without their text.
TEST_F(PrinterRunsE2eTest, APdfPrintoutWithoutAFontIsAPrinterFailure) {
  std::ofstream(inFolder("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  ScopedSetting fonts("FONTCONFIG_FILE", inFolder("fonts.conf"));
  ScopedSetting printer("QUORVALEX_PRINTER", "pdf:" + inFolder("smith.pdf"));
  std::unique_ptr<PtySession> session = startInPty();
  ASSERT_NO_FATAL_FAILURE(answerInPty(*session, "JOHN Q. SAMPLE", 1));
  ASSERT_TRUE(session->waitForText("PRESS ANY KEY TO RETURN TO THE MENU")) << session->screen().dump();
  // The reason cut to 76 columns and "...", as every printer failure.
  EXPECT_EQ(session->screen().rows()[14],
            " PRINTER FAILED: no usable font: fontconfig finds no DejaVu Sans Mono (fonts...");
  session->send(" ");
  ASSERT_TRUE(session->waitUntil(showsMenu)) << session->screen().dump();
  session->send("X");
  EXPECT_EQ(session->waitForExit(), 0);
  EXPECT_FALSE(fs::exists(inFolder("smith.pdf")));
  const std::string journal = contentsOf(folder_ / "state/printouts.log");
  EXPECT_TRUE(journal.ends_with("\tno usable font: fontconfig finds no DejaVu Sans Mono (fonts-dejavu-core)\n"))
      << journal;
}

}  // namespace
}  // namespace qx::e2e
