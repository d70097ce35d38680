// The command's output is whole or not there: a file is put in place only
// once complete, a signal or a failed write leaves it as it was, and
// standard output ends at a row or line end.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/output_file.h"
#include "testing/command_run.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// A started command, its stdin, stdout and stderr files in the folder.
class StartedCommand {
 public:
  StartedCommand(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    child_ = fork();
    if (child_ == 0) {
      if (chdir(folder.path().c_str()) != 0) _exit(126);
      setenv("QUORVALEX_STATE_DIR", folder.path().c_str(), 1);
      // A sanitizer build would list its leak suppressions on stderr.
      const char* leaks = std::getenv("LSAN_OPTIONS");
      setenv("LSAN_OPTIONS", (std::string(leaks != nullptr ? leaks : "") + ":print_suppressions=0").c_str(), 1);
      dup2(::open("stdin", O_RDONLY), STDIN_FILENO);
      dup2(::open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      dup2(::open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      std::vector<char*> argv = {const_cast<char*>(QUORVALEX_BIN_DIR "/quorvalex")};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~StartedCommand() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  // Waits (up to a minute) until `ready` holds, e.g. a file has grown.
  template <typename Ready>
  bool waitUntil(Ready ready) {
    for (int i = 0; i < 6000; ++i) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void signal(int number) { kill(child_, number); }
  pid_t pid() const { return child_; }
  // Whether it sleeps, as in a wait for a reader, a few times in a row.
  bool sleeps() {
    for (int i = 0; i < 3; ++i) {
      const std::string stat = contentsOf("/proc/" + std::to_string(child_) + "/stat");
      const size_t state = stat.rfind(") ");
      if (state == std::string::npos || stat[state + 2] != 'S') return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Whether it ends within `patience` (it is then still to be waited for).
  bool endsWithin(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      siginfo_t info{};
      if (waitid(P_PID, child_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child_) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The exit status (-1 when ended by a signal), and the largest memory in KiB.
  int wait() {
    int status = 0;
    rusage usage{};
    wait4(child_, &status, 0, &usage);
    ended_ = true;
    peakKiB_ = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  long peakKiB() const { return peakKiB_; }

 private:
  pid_t child_ = -1;
  bool ended_ = false;
  long peakKiB_ = 0;
};

off_t sizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// The new file the command writes before it puts it in place: a hidden
// one in the folder, or an unnamed one (O_TMPFILE) it holds open, reached
// through /proc; "" when there is none.
std::string newFileOf(const StartedCommand& command, const ScratchFolder& folder) {
  for (const std::string& name : folder.files()) {
    if (name.starts_with(".out.")) return folder / name;
  }
  std::error_code error;
  const std::string descriptors = "/proc/" + std::to_string(command.pid()) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::string file = std::filesystem::read_symlink(entry.path(), error).string();
    if (file.starts_with(folder.path() + "/#") && file.ends_with(" (deleted)")) return entry.path().string();
  }
  return "";
}

// Whether the folder's file system makes unnamed files.
bool makesUnnamedFiles(const ScratchFolder& folder) {
  const int fd = ::open(folder.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Enough thirty-year loans that the run is still writing when it is stopped.
void writePortfolio(const ScratchFolder& folder, int loans, const std::string& name = "SMITH") {
  std::ofstream file(folder / "stdin");
  file << "amount,rate,years,first-month,first-year,name\n";
  for (int i = 0; i < loans; ++i) file << "100000,.12,30,1,1986," << name << "\n";
}

// A one-year loan of 1,000 through the command, with `more` options.
CommandRun runSmallLoan(const ScratchFolder& folder, const std::vector<std::string>& more) {
  std::vector<std::string> arguments = {"schedule", "--amount", "1000", "--rate", ".1", "--years", "1",
                                        "--first-month", "1", "--first-year", "2020", "--date", "01-02-2026"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return runCommand(folder.path(), arguments);
}

TEST(WholeOutput, ASignalLeavesTheFileAsItWas) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool force : {true, false}) {
      SCOPED_TRACE(std::to_string(number) + (force ? " --force" : ""));
      ScratchFolder folder;
      writePortfolio(folder, 20000);
      const std::string name = force ? "out.csv" : "out.txt";
      if (force) std::ofstream(folder / name) << "OLD\n";
      std::vector<std::string> arguments = {"schedule", "--loans", "-", "-o", name};
      if (force) arguments.push_back("--force");
      StartedCommand command(folder, arguments);
      ASSERT_TRUE(command.waitUntil([&] {
        const std::string written = newFileOf(command, folder);
        return !written.empty() && sizeOf(written) > 200000;
      }));
      command.signal(number);
      EXPECT_EQ(command.wait(), 128 + number);
      EXPECT_EQ(contentsOf(folder / name), force ? "OLD\n" : "");
      const std::vector<std::string> left =
          force ? std::vector<std::string>{name, "stderr", "stdin", "stdout"}
                : std::vector<std::string>{"stderr", "stdin", "stdout"};
      EXPECT_EQ(folder.files(), left);
      const std::string signalName = number == SIGINT ? "INT" : number == SIGTERM ? "TERM" : "HUP";
      EXPECT_EQ(contentsOf(folder / "stderr"),
                "quorvalex: interrupted by SIG" + signalName + "; -o " + name + " is as it was\n");
    }
  }
}

TEST(WholeOutput, ASignalEndsStandardOutputAfterTheRowOrLineUnderWay) {
  for (const std::string format : {"csv", "json", "text"}) {
    SCOPED_TRACE(format);
    ScratchFolder folder;
    writePortfolio(folder, 20000);
    StartedCommand command(folder, {"schedule", "--loans", "-", "--format", format});
    ASSERT_TRUE(command.waitUntil([&] { return sizeOf(folder / "stdout") > 300000; }));
    command.signal(SIGTERM);
    EXPECT_EQ(command.wait(), 128 + SIGTERM);
    EXPECT_EQ(contentsOf(folder / "stderr"), "quorvalex: interrupted by SIGTERM\n");
    const std::string out = contentsOf(folder / "stdout");
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_GT(lines.size(), 2u);
    if (format == "csv") {
      ASSERT_TRUE(out.ends_with("\r\n"));
      // Every row whole: the id and seven cells.
      for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), ','), 7) << line;
    } else if (format == "json") {
      ASSERT_TRUE(out.ends_with("}\n"));
      for (const std::string& line : lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line.substr(0, 80);
    } else {
      EXPECT_TRUE(out.ends_with("\n*** PRINTOUT INTERRUPTED ***\n\f\n")) << out.substr(out.size() - 200);
    }
  }
}

TEST(WholeOutput, ASignalWhileTheInputIsAwaitedEndsTheRun) {
  ScratchFolder folder;
  // Standard input a FIFO whose writer, held here, sends one row and waits.
  ASSERT_EQ(mkfifo((folder / "stdin").c_str(), 0600), 0);
  const int writer = ::open((folder / "stdin").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string rows = "amount,rate,years,first-month,first-year\n1000,.1,1,1,2020\n";
  ASSERT_EQ(::write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  StartedCommand command(folder, {"schedule", "--loans", "-", "-o", "out.csv"});
  ASSERT_TRUE(command.waitUntil([&] { return !newFileOf(command, folder).empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  command.signal(SIGINT);
  const bool ended = command.endsWithin(std::chrono::seconds(10));
  ::close(writer);
  ASSERT_TRUE(ended) << "still waiting for input after the signal";
  EXPECT_EQ(command.wait(), 128 + SIGINT);
  EXPECT_EQ(contentsOf(folder / "stderr"), "quorvalex: interrupted by SIGINT; -o out.csv is as it was\n");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"stderr", "stdin", "stdout"}));
}

// A FIFO nobody reads: the open waits, and a signal to stop ends the wait
// as it ends any other; nothing reaches the FIFO.
TEST(WholeOutput, ASignalEndsTheWaitForAReaderOfAFifo) {
  for (const int number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(number);
    ScratchFolder folder;
    ASSERT_EQ(mkfifo((folder / "out.fifo").c_str(), 0600), 0);
    std::ofstream(folder / "stdin") << "";
    StartedCommand command(folder, {"schedule", "--amount", "1000", "--rate", ".1", "--years", "1",
                                    "--first-month", "1", "--first-year", "2020", "-o", "out.fifo"});
    ASSERT_TRUE(command.waitUntil([&] { return command.sleeps(); }));
    command.signal(number);
    ASSERT_TRUE(command.endsWithin(std::chrono::seconds(10))) << "still waiting for a reader after the signal";
    EXPECT_EQ(command.wait(), 128 + number);
    const std::string signalName = number == SIGINT ? "INT" : "TERM";
    EXPECT_EQ(contentsOf(folder / "stderr"),
              "quorvalex: interrupted by SIG" + signalName + " while out.fifo had no reader; nothing written\n");
    // A reader now finds no writer and nothing written.
    const int reader = ::open((folder / "out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"out.fifo", "stderr", "stdin", "stdout"}));
  }
}

// SIGKILL gives no chance to clean up: the new file has no name until it
// is complete, so nothing is left behind, and a replaced file is as it was.
TEST(WholeOutput, AKillLeavesNoNewFileBehind) {
  for (const bool force : {true, false}) {
    SCOPED_TRACE(force ? "--force" : "a new file");
    ScratchFolder folder;
    if (!makesUnnamedFiles(folder)) GTEST_SKIP() << "the file system of " << folder.path() << " has no O_TMPFILE";
    writePortfolio(folder, 20000);
    if (force) std::ofstream(folder / "out.csv") << "OLD\n";
    std::vector<std::string> arguments = {"schedule", "--loans", "-", "-o", "out.csv"};
    if (force) arguments.push_back("--force");
    StartedCommand command(folder, arguments);
    std::string written;
    ASSERT_TRUE(command.waitUntil([&] {
      written = newFileOf(command, folder);
      return !written.empty() && sizeOf(written) > 200000;
    }));
    EXPECT_TRUE(written.starts_with("/proc/")) << written << " has a name";
    command.signal(SIGKILL);
    EXPECT_EQ(command.wait(), -1);
    EXPECT_EQ(contentsOf(folder / "out.csv"), force ? "OLD\n" : "");
    const std::vector<std::string> left = force ? std::vector<std::string>{"out.csv", "stderr", "stdin", "stdout"}
                                                : std::vector<std::string>{"stderr", "stdin", "stdout"};
    EXPECT_EQ(folder.files(), left);
  }
}

// A name as long as the file system takes (255 bytes) is written and
// replaced; one longer is the system's to refuse.
TEST(WholeOutput, AnyNameTheSystemTakesIsWritten) {
  ScratchFolder folder;
  const auto run = [&](std::vector<std::string> more) {
    more.insert(more.begin(), {"--format", "csv"});
    return runSmallLoan(folder, more);
  };
  const std::string csv = run({}).out;
  const std::string longest = std::string(251, 'n') + ".csv";
  ASSERT_EQ(longest.size(), 255u);
  const CommandRun created = run({"-o", longest});
  EXPECT_EQ(created.exitStatus, 0) << created.err;
  EXPECT_EQ(contentsOf(folder / longest), csv);
  std::ofstream(folder / longest) << "OLD\n";
  const CommandRun replaced = run({"-o", longest, "--force"});
  EXPECT_EQ(replaced.exitStatus, 0) << replaced.err;
  EXPECT_EQ(contentsOf(folder / longest), csv);
  const CommandRun tooLong = run({"-o", "n" + longest});
  EXPECT_EQ(tooLong.exitStatus, 1);
  EXPECT_TRUE(tooLong.err.ends_with(": cannot be opened: File name too long\n")) << tooLong.err;
  EXPECT_EQ(folder.files(), (std::vector<std::string>{longest, "stderr", "stdin", "stdout"}));
}

// -o through a symbolic link writes the file it points to, as a shell's
// redirection does: that file is replaced (with --force) or made (a link
// to nothing), and the link stays a link.
TEST(WholeOutput, ASymbolicLinkIsFollowedAndStays) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder / "files");
  std::ofstream(folder / "files/target.csv") << "OLD\n";
  chmod((folder / "files/target.csv").c_str(), 0640);
  std::filesystem::create_symlink("files/target.csv", folder / "link.csv");
  std::filesystem::create_symlink("link.csv", folder / "chain.csv");
  std::filesystem::create_symlink("files/new.csv", folder / "dangling.csv");
  const auto run = [&](std::vector<std::string> more) {
    more.insert(more.begin(), {"--format", "csv"});
    return runSmallLoan(folder, more);
  };
  const std::string csv = run({}).out;

  const CommandRun unforced = run({"-o", "link.csv"});
  EXPECT_EQ(unforced.exitStatus, 2);
  EXPECT_EQ(unforced.err, "quorvalex: -o link.csv: exists; add --force to replace it\n");
  EXPECT_EQ(contentsOf(folder / "files/target.csv"), "OLD\n");

  for (const std::string link : {"link.csv", "chain.csv"}) {
    std::ofstream(folder / "files/target.csv") << "OLD\n";
    const CommandRun forced = run({"-o", link, "--force"});
    EXPECT_EQ(forced.exitStatus, 0) << link << forced.err;
    EXPECT_EQ(contentsOf(folder / "files/target.csv"), csv) << link;
  }
  const CommandRun dangling = run({"-o", "dangling.csv"});
  EXPECT_EQ(dangling.exitStatus, 0) << dangling.err;
  EXPECT_EQ(contentsOf(folder / "files/new.csv"), csv);

  for (const std::string link : {"link.csv", "chain.csv", "dangling.csv"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link)) << link;
  }
  EXPECT_EQ(std::filesystem::read_symlink(folder / "link.csv"), "files/target.csv");
  EXPECT_EQ(std::filesystem::status(folder / "files/target.csv").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"chain.csv", "dangling.csv", "files", "link.csv", "stderr",
                                                      "stdin", "stdout"}));
  std::vector<std::string> inFiles;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "files")) {
    inFiles.push_back(entry.path().filename().string());
  }
  std::sort(inFiles.begin(), inFiles.end());
  EXPECT_EQ(inFiles, (std::vector<std::string>{"new.csv", "target.csv"}));
}

// Where the file system makes no unnamed file, the new file is a hidden
// one beside the file, its name cut to fit, renamed at the end: a file
// system refusing O_TMPFILE is stood in for by an open that says so.
TEST(WholeOutput, WithoutUnnamedFilesAHiddenFileIsRenamed) {
  const OutputFile::UnnamedFileOpen refused = [](const char*, mode_t) {
    errno = EOPNOTSUPP;
    return -1;
  };
  for (const std::string& name : {std::string("out.csv"), std::string(251, 'n') + ".csv"}) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(name.substr(0, 8) + (replace ? " replaced" : " made"));
      ScratchFolder folder;
      if (replace) std::ofstream(folder / name) << "OLD\n";
      Result<OutputFile, OutputFile::Refusal> output = OutputFile::open(folder / name, replace, [] { return 0; }, refused);
      ASSERT_TRUE(output) << output.error().reason;
      EXPECT_FALSE(output->writesUnnamed());
      output->write("NEW\n");
      const std::vector<std::string> files = folder.files();
      const size_t hidden = std::count_if(files.begin(), files.end(), [&](const std::string& file) {
        return file.starts_with("." + name.substr(0, 200)) && file.size() <= 255;
      });
      EXPECT_EQ(hidden, 1u);
      EXPECT_EQ(contentsOf(folder / name), replace ? "OLD\n" : "");
      ASSERT_TRUE(output->close().isOk());
      EXPECT_EQ(contentsOf(folder / name), "NEW\n");
      EXPECT_EQ(folder.files(), std::vector<std::string>{name});
    }
  }
  // And by default, where the file system has them, the new file has no name.
  ScratchFolder folder;
  if (!makesUnnamedFiles(folder)) GTEST_SKIP() << "the file system of " << folder.path() << " has no O_TMPFILE";
  Result<OutputFile, OutputFile::Refusal> output = OutputFile::open(folder / "out.csv", false);
  ASSERT_TRUE(output) << output.error().reason;
  EXPECT_TRUE(output->writesUnnamed());
  output->write("NEW\n");
  EXPECT_EQ(folder.files(), std::vector<std::string>{});
  ASSERT_TRUE(output->close().isOk());
  EXPECT_EQ(folder.files(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(contentsOf(folder / "out.csv"), "NEW\n");
}

TEST(WholeOutput, AFailedWriteLeavesTheFileAsItWasAndSaysWhy) {
  ScratchFolder folder;
  std::ofstream(folder / "out.txt") << "OLD\n";
  // 20 blocks of 512 bytes: far less than 30 copies of a printout.
  const CommandRun limited = runCommandLine(
      folder.path(), "ulimit -f 20; ",
      {"schedule", "--amount", "100000", "--rate", ".12", "--years", "30", "--first-month", "1",
       "--first-year", "1986", "--copies", "30", "-o", "out.txt", "--force"});
  EXPECT_EQ(limited.exitStatus, 1);
  EXPECT_EQ(limited.err, "quorvalex: -o out.txt: cannot be written: File too large; out.txt is as it was\n");
  EXPECT_EQ(contentsOf(folder / "out.txt"), "OLD\n");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"out.txt", "stderr", "stdin", "stdout"}));

  const CommandRun full = runCommand(folder.path(), {"schedule", "--amount", "1000", "--rate", ".1", "--years",
                                                     "1", "--first-month", "1", "--first-year", "2020", "-o",
                                                     "/dev/full"});
  EXPECT_EQ(full.exitStatus, 1);
  EXPECT_EQ(full.err, "quorvalex: -o /dev/full: cannot be written: No space left on device\n");
}

TEST(WholeOutput, StandardOutputThatCannotBeWrittenIsToldInEveryProgram) {
  ScratchFolder folder;
  struct Case {
    std::string program;
    std::string arguments;
  };
  std::vector<Case> cases;
  for (const std::string program : {"QX000", "QX001", "QX002", "QX003", "QX004", "QX005", "quorvalex"}) {
    cases.push_back({program, "--help"});
    cases.push_back({program, "--version"});
  }
  cases.push_back({"quorvalex", "schedule --help"});
  cases.push_back({"quorvalex", "payment --amount 100000 --rate .12 --years 30"});
  for (const Case& c : cases) {
    const std::string line = "cd " + shellQuoted(folder.path()) +
                             " && LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " QUORVALEX_BIN_DIR "/" +
                             c.program + " " + c.arguments + " >/dev/full 2>err";
    const int status = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.program << " " << c.arguments;
    EXPECT_EQ(contentsOf(folder / "err"), c.program + ": standard output: cannot be written: No space left on device\n")
        << c.arguments;
  }
}

TEST(WholeOutput, TheNameOfTheOutput) {
  ScratchFolder folder;
  const auto run = [&](const std::vector<std::string>& more) { return runSmallLoan(folder, more); };
  const std::string text = run({}).out;
  const std::string csv = run({"--format", "csv"}).out;
  const std::string json = run({"--format", "json"}).out;
  ASSERT_TRUE(text.starts_with("   AMORTIZATION SCHEDULE FOR"));

  // The format follows the name's ending when --format is not given.
  struct Named {
    std::string name;
    std::string expected;  // "%PDF" for the start of a PDF
  };
  for (const Named& named : {Named{"a.csv", csv}, {"b.json", json}, {"c.txt", text}, {"D.TXT", text},
                             {"e.pdf", "%PDF"}, {"f.dat", text}}) {
    const CommandRun written = run({"-o", named.name});
    EXPECT_EQ(written.exitStatus, 0) << named.name << written.err;
    EXPECT_EQ(written.out, "");
    const std::string file = contentsOf(folder / named.name);
    if (named.expected == "%PDF") {
      EXPECT_TRUE(file.starts_with("%PDF")) << named.name;
    } else {
      EXPECT_EQ(file, named.expected) << named.name;
    }
  }

  // An existing file only with --force, keeping its mode; a device, /dev/stdout and "-" need none.
  EXPECT_EQ(run({"-o", "a.csv"}).err, "quorvalex: -o a.csv: exists; add --force to replace it\n");
  EXPECT_EQ(run({"-o", "a.csv"}).exitStatus, 2);
  chmod((folder / "a.csv").c_str(), 0640);
  EXPECT_EQ(run({"-o", "a.csv", "--force", "--format", "csv", "--by-year"}).exitStatus, 0);
  EXPECT_TRUE(contentsOf(folder / "a.csv").starts_with("year,"));
  struct stat info {};
  ASSERT_EQ(::stat((folder / "a.csv").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(run({"-o", "/dev/null"}).exitStatus, 0);
  EXPECT_EQ(run({"-o", "/dev/stdout", "--format", "csv"}).out, csv);
  EXPECT_EQ(run({"-o", "-"}).out, text);

  // A folder, a missing folder: refused with the reason, nothing written.
  const CommandRun intoFolder = run({"-o", folder.path()});
  EXPECT_EQ(intoFolder.exitStatus, 2);
  EXPECT_EQ(intoFolder.err, "quorvalex: -o " + folder.path() + ": is a folder; name a file\n");
  const CommandRun missing = run({"-o", "no-such-folder/x.csv"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.err, "quorvalex: -o no-such-folder/x.csv: cannot be created: No such file or directory\n");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"D.TXT", "a.csv", "b.json", "c.txt", "e.pdf", "f.dat",
                                                      "stderr", "stdin", "stdout"}));
}

TEST(WholeOutput, AnOverlongPortfolioRecordIsRefusedWithFlatMemory) {
  // The same three loans, the second with a short name, then with one of
  // 16 MB and one of 64 MB.
  // The name is written a megabyte at a time: the test's own memory, which
  // the started command shares until it execs, stays small.
  const auto runWithName = [](int megabytes, std::string& out, std::string& err) {
    ScratchFolder folder;
    {
      std::ofstream file(folder / "stdin");
      file << "id,amount,rate,years,first-month,first-year,name\n"
           << "A,1000,.1,1,1,2020,FIRST\n"
           << "B,1000,.1,1,1,2020,SHORT";
      const std::string megabyte(1 << 20, 'N');
      for (int i = 0; i < megabytes; ++i) file << megabyte;
      file << "\nC,1000,.1,1,1,2020,LAST\n";
    }
    StartedCommand command(folder, {"schedule", "--loans", "-", "--format", "csv"});
    const int status = command.wait();
    out = contentsOf(folder / "stdout");
    err = contentsOf(folder / "stderr");
    return std::pair{status, command.peakKiB()};
  };
  std::string shortOut, shortErr, longOut, longErr, longerOut, longerErr;
  const auto [shortStatus, shortPeak] = runWithName(0, shortOut, shortErr);
  const auto [longStatus, longPeak] = runWithName(16, longOut, longErr);
  const auto [longerStatus, longerPeak] = runWithName(64, longerOut, longerErr);
  EXPECT_EQ(shortStatus, 0) << shortErr;
  EXPECT_EQ(longStatus, 1);
  EXPECT_EQ(longErr, "quorvalex: row 2: line 3: longer than 64 KiB\n");
  // The refused row's loan is the only one missing.
  std::string withoutB;
  for (const std::string& line : linesOf(shortOut)) {
    if (!line.starts_with("B,")) withoutB += line + "\n";
  }
  EXPECT_EQ(longOut, withoutB);
  EXPECT_EQ(longerOut, withoutB);
  // Four times the field takes no more memory, give or take 8 MB.
  EXPECT_LT(longerPeak - longPeak, 8 * 1024) << shortPeak << " KiB, " << longPeak << " KiB, then " << longerPeak
                                             << " KiB";
}

}  // namespace
}  // namespace qx
