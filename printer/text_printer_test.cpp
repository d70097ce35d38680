/*
 * Drives text printers against real files, file locks, signals and devices, then compares what
 * arrived with the exact text expected. The fixtures build a destination, move it into a printer
 * and let the test print, close and read the file back. Failures are not thrown: they stay in the
 * printer's status, which the tests read before and after the close. The locking tests add a
 * second holder of the same file and a count of the waits reported, which a helper thread may read
 * while the test's own thread is blocked in printing.
 */
#include "printer/text_printer.h"

#include "printer/command_destination.h"
#include "printer/file_destinations.h"
#include "printer/stop_signals.h"
#include "testing/held_file.h"
#include "testing/sample_printout.h"
#include "testing/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace qx {
namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class SystemPrinterTest : public ::testing::Test {
 protected:
  // Every printer of a test starts in the same second.
  TextPrinter newFilePrinter(std::string folder = "") {
    // The fixed clock makes every file name start from the same stamp, so a second printout in one
    // folder is bound to meet a taken name. An empty `folder` stands for the scratch folder.
    return TextPrinter(std::make_unique<NewFileDestination>(
        folder.empty() ? folder_ : folder, "QX002", [] { return std::time_t{1800000000}; }));
  }
  // The cast is not checked at run time, so pass only printers built on a NewFileDestination. The
  // path is returned by reference, so copy it if it must outlive the printer.
  static const std::string& pathOf(const TextPrinter& printer) {
    return static_cast<const NewFileDestination&>(printer.destination()).path();
  }
  std::vector<std::string> filesInFolder() const { return scratch_.files(); }

  ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it: members are built in the order
  // they are declared.
  const std::string folder_ = scratch_.path();
};

TEST_F(SystemPrinterTest, NewFileHoldsPlainLinesWithTabsExpanded) {
  TextPrinter out = newFilePrinter();
  printSample(out);
  // No line end follows, so the file must end in "last" without a newline: the close adds none.
  out.print("last");
  EXPECT_EQ(out.close(), Status::ok());
  // Only the shape of the stamp is checked, eight digits and then six, not the value the fixed
  // clock leads to.
  EXPECT_TRUE(std::regex_match(fs::path(pathOf(out)).filename().string(),
                               std::regex(R"(QX002-\d{8}-\d{6}\.txt)")));
  EXPECT_EQ(contentsOf(pathOf(out)), kSample + "last");
}

TEST_F(SystemPrinterTest, PrintingNothingLeavesNoFile) {
  TextPrinter out = newFilePrinter();
  EXPECT_EQ(out.close(), Status::ok());
  EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(SystemPrinterTest, NewFileNeverOverwritesAnEarlierPrintout) {
  std::vector<std::string> paths;
  for (const char* text : {"first", "second", "third"}) {
    TextPrinter out = newFilePrinter();
    out.printLine(text);
    EXPECT_EQ(out.close(), Status::ok());
    paths.push_back(pathOf(out));
  }
  // Drops the four characters of ".txt", so that the counter can be expected between the stamp and
  // the extension: "-1" for the second printout, "-2" for the third.
  const std::string base = paths[0].substr(0, paths[0].size() - 4);
  EXPECT_EQ(paths[1], base + "-1.txt");
  EXPECT_EQ(paths[2], base + "-2.txt");
  EXPECT_EQ(contentsOf(paths[0]), "first\n");
  EXPECT_EQ(contentsOf(paths[2]), "third\n");
}

TEST_F(SystemPrinterTest, FolderThatCannotTakeTheFileIsReportedOnce) {
  writeFile(folder_ + "/plain", "not a folder");
  struct Case {
    std::string folder;
    std::string error;
  };
  // `error` is searched for within the reason. The empty one is found in any text, so for that
  // folder only the "cannot create" start is really tested.
  const Case cases[] = {
      {folder_ + "/missing", "No such file or directory"},
      {folder_ + "/plain", "Not a directory"},
      // Not even root can create a file there.
      {"/proc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TextPrinter out = newFilePrinter(c.folder);
    // Still ok here because the file is created by the first line printed, not by building the
    // printer.
    EXPECT_EQ(out.status(), Status::ok());
    out.printLine("lost");
    out.printLine("lost too");
    EXPECT_TRUE(out.status().reason().starts_with("cannot create " + c.folder + "/QX002-")) << out.status().reason();
    EXPECT_NE(out.status().reason().find(c.error), std::string::npos) << out.status().reason();
    // The close hands back the failure already known instead of a second one of its own.
    EXPECT_EQ(out.close(), out.status());
  }
}

class LockedPrinterTest : public SystemPrinterTest {
 protected:
  // Appends to `path`, counting the times it says it waits.
  std::unique_ptr<TextPrinter> appendPrinter(const std::string& path) {
    // The destination must be given the wait before it is moved into the printer, as the local
    // pointer is empty afterwards. Both ends share one PrinterWait, through which the
    // destination's waiting reaches the callback set on the printer.
    auto destination = std::make_unique<AppendDestination>(path);
    auto wait = std::make_shared<PrinterWait>();
    destination->reportWaitingTo(wait);
    auto printer = std::make_unique<TextPrinter>(std::move(destination));
    printer->shareWait(wait);
    // The callback holds `this`, so the printer must not be used after the fixture is gone.
    printer->onWaiting([this] { ++waits_; });
    return printer;
  }

  const std::string log_ = folder_ + "/printer.log";
  // Told from the printing thread, read by the one that holds the file.
  std::atomic<int> waits_ = 0;
};

TEST_F(LockedPrinterTest, PrintoutWaitsWholeForTheRunHoldingTheFile) {
  HeldFile other(log_);
  ASSERT_TRUE(other.locked());
  ASSERT_TRUE(other.write("OTHER RUN "));
  // The other run ends its line once the printout says it waits; a printer
  // that never waits would print first and fail the comparison below.
  std::thread finishing([&] {
    // The time limit turns a printer that never waits into a failed comparison instead of a test
    // that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waits_ == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(other.write("ENDS ITS LINE\n"));
    other.release();
  });
  std::unique_ptr<TextPrinter> out = appendPrinter(log_);
  // Blocks on this thread until the helper releases the file, so the wait has been counted by the
  // time the next line reads it.
  printSample(*out);
  EXPECT_EQ(waits_.load(), 1);
  finishing.join();
  EXPECT_EQ(out->close(), Status::ok());
  EXPECT_EQ(contentsOf(log_), "OTHER RUN ENDS ITS LINE\n" + kSample);
}

TEST_F(LockedPrinterTest, FileHeldUntilTheClose) {
  std::unique_ptr<TextPrinter> first = appendPrinter(log_);
  first->printLine("FIRST");
  // A flock belongs to the open file, not to the process, so a second open of the path competes
  // with the printer's lock even within this test.
  const int probe = ::open(log_.c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  // LOCK_NB makes a refused lock return at once. Without it the probe would block for good, since
  // the close comes later on this same thread.
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(first->close(), Status::ok());
  EXPECT_EQ(flock(probe, LOCK_EX | LOCK_NB), 0) << "closing lets go of the file";
  ::close(probe);
  EXPECT_EQ(waits_.load(), 0) << "a free file is printed on at once";
}

TEST_F(LockedPrinterTest, SignalToStopEndsTheWait) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The count belongs to the fixture and would otherwise carry over from the signal before.
    waits_ = 0;
    HeldFile other(log_);
    ASSERT_TRUE(other.locked());
    // Must stand before the signal is raised: the default action of all three signals is to end
    // the process, and the test with it.
    DeferredStopSignals deferred;
    std::unique_ptr<TextPrinter> out = appendPrinter(log_);
    // Takes the place of the callback set by appendPrinter; were both called, the count below
    // would be 2.
    out->onWaiting([&] {
      ++waits_;
      raise(signal);
    });
    out->printLine("NEVER PRINTED");
    EXPECT_EQ(waits_.load(), 1);
    EXPECT_EQ(out->status().reason(), "stopped waiting for " + log_);
    EXPECT_EQ(DeferredStopSignals::take(), signal);
    (void)out->close();
    EXPECT_EQ(contentsOf(log_), "");
  }
}

// What the journal is told: the destination with a file's full path, and the
// pages ended by a form feed while the device took everything.
TEST_F(SystemPrinterTest, JournalLearnsTheFullDestinationAndThePagesPrinted) {
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Destination>()> destination;
    std::string destinationName;
    int pages;
  };
  const std::vector<Case> cases = {
      {"new file here",
       [] { return std::make_unique<NewFileDestination>(".", "QX002", [] { return std::time_t{1800000000}; }); },
       "", 3},
      {"relative path appended to",
       [] { return std::make_unique<AppendDestination>("./printer.log"); },
       folder_ + "/printer.log", 3},
      {"a command", [] { return std::make_unique<CommandDestination>("cat >/dev/null"); }, "|cat >/dev/null", 3},
      // A full device fails once the first buffer goes out.
      {"full device", [] { return std::make_unique<AppendDestination>("/dev/full"); }, "/dev/full", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextPrinter out(c.destination());
    for (int page = 0; page < 3; ++page) {
      out.printLine("page " + std::to_string(page + 1));
      // The second page more than the destination holds back from the device (64 KiB).
      out.printLine(std::string(page == 1 ? 128 * 1024 : 10, '-'));
      // On the full device page 1 is counted while its few bytes are still held back. Page 2
      // brings 128 KiB, more than the 64 KiB buffer, so the write fails before its form feed and
      // the count stays at 1.
      out.formFeed();
    }
    (void)out.close();
    EXPECT_EQ(out.pagesPrinted(), c.pages) << out.status();
    // An empty name marks the new file, whose name is known only from the printer. The other cases
    // must not reach pathOf, as their destinations are of other types.
    const std::string expected = c.destinationName.empty() ? folder_ + "/" + pathOf(out) : c.destinationName;
    EXPECT_EQ(out.destinationName(), expected);
  }
  fs::current_path(before);
}

}  // namespace
}  // namespace qx
