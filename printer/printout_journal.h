#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "status/status.h"

namespace qx {

// One printer run as the journal keeps it.
struct PrintoutRecord {
  std::string borrower;     // the name the schedule is for
  std::string destination;  // the file, device or command used; "pdf: PATH" for a PDF
  int pages = 0;
  int copies = 0;
  Status outcome;           // ok, or why the printout failed
  // How the figures were computed, as a field before the outcome; empty for
  // the office machine's arithmetic, whose lines keep their old form.
  std::string arithmetic = {};
  std::string said = {};    // the first line a print command wrote, or ""
};

// Where each printer run leaves a line, so that the office can tell later
// what was printed, for whom and where it went.
class PrintoutJournal {
 public:
  virtual ~PrintoutJournal() = default;
  virtual void record(const PrintoutRecord& printout) = 0;
};

// The journal as a text file `printouts.log` in `folder`, one line per run:
// local time, program, borrower, destination, pages, copies and "ok" or the
// reason, separated by tabs, then what the print command said when it said
// anything. Several programs may append at once: each line
// goes out in one O_APPEND write while the file is locked with flock, so
// lines never mix (a temporary file and a rename would lose a concurrent line).
class FileJournal : public PrintoutJournal {
 public:
  using Clock = std::function<std::time_t()>;
  static constexpr std::string_view kFileName = "printouts.log";

  FileJournal(std::string folder, std::string programName, Clock clock = systemClock());

  // A record that cannot be written leaves the printout as it is; the
  // failure is kept for the program to tell once the screen is given back.
  void record(const PrintoutRecord& printout) override;
  // The first failure to write the journal, or ok.
  const Status& status() const { return status_; }
  std::string path() const;

  static Clock systemClock();

 private:
  Status append(const std::string& line) const;

  std::string folder_;
  std::string programName_;
  Clock clock_;
  Status status_;
};

// The journal's line for `printout`, made by `programName` at `moment`, with
// its line end.
std::string journalLine(std::string_view programName, const PrintoutRecord& printout,
                        std::time_t moment);

}  // namespace qx
