/*
 * Builds one tab-separated line per printer run and appends it to a file that several programs may
 * share. record() reads the clock, journalLine() makes the text and append() opens, locks, writes
 * and closes the file for that one line, so no descriptor or lock is held between records. A
 * failure ends up in status_, where the first one stays.
 */
#include "printer/printout_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "printer/local_time.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// A field may hold what was typed: a tab or a control character in it would
// break the line into wrong fields.
std::string field(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed and
    // would be blanked as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return clean;
}

std::string count(int number, std::string_view one, std::string_view many) {
  return std::to_string(number) + " " + std::string(number == 1 ? one : many);
}

// The whole line in one write while the journal is locked: another program
// holds the lock for one line at most.
Status writeLocked(int fd, const std::string& file, const std::string& line) {
  int locked;
  do {
    // Waits until the other program lets go. A handled signal can end the wait with EINTR, which
    // is no failure, so the lock is asked for again.
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) return Status::systemFailure("cannot lock", file, errno);
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return Status::systemFailure("cannot write", file, errno);
  // A short write sets no errno, so the reason is put in words here.
  if (static_cast<size_t>(written) != line.size()) {
    return Status::failure("cannot write " + file + ": the disk took only part of a line");
  }
  return Status::ok();
}

}  // namespace

std::string journalLine(std::string_view programName, const PrintoutRecord& printout,
                        std::time_t moment) {
  const std::string outcome = printout.outcome.isOk() ? "ok" : printout.outcome.reason();
  // Seven fields are fixed. `arithmetic` adds one before the outcome and `said` one after it, each
  // bringing its own tab, so an empty one leaves no empty field behind.
  return localTimeText(moment, "%Y-%m-%d %H:%M:%S") + "\t" + field(programName) + "\t" +
         field(printout.borrower) + "\t" + field(printout.destination) + "\t" +
         count(printout.pages, "page", "pages") + "\t" + count(printout.copies, "copy", "copies") +
         "\t" + (printout.arithmetic.empty() ? "" : field(printout.arithmetic) + "\t") + field(outcome) +
         (printout.said.empty() ? "" : "\t" + field(printout.said)) + "\n";
}

FileJournal::FileJournal(std::string folder, std::string programName, Clock clock)
    : folder_(std::move(folder)), programName_(std::move(programName)), clock_(std::move(clock)) {}

FileJournal::Clock FileJournal::systemClock() {
  return [] { return std::time(nullptr); };
}

std::string FileJournal::path() const { return (fs::path(folder_) / kFileName).string(); }

void FileJournal::record(const PrintoutRecord& printout) {
  status_.keepFirst(append(journalLine(programName_, printout, clock_())));
}

Status FileJournal::append(const std::string& line) const {
  // With an error_code, a failure is returned instead of thrown; a folder that already exists is
  // no error.
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return Status::systemFailure("cannot create", folder_, error.value());
  const std::string file = path();
  // O_APPEND moves each write to the end of the file as it is then, past lines added by others
  // since the open.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Status::systemFailure("cannot open", file, errno);
  Status status = writeLocked(fd, file, line);
  // Closing lets go of the lock.
  if (::close(fd) != 0) status.keepFirst(Status::systemFailure("cannot write", file, errno));
  return status;
}

}  // namespace qx
