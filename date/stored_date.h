#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "date/date_service.h"

namespace qx {

// The suite's date: the machine's local date moved by a number of days that
// is kept in a small file, so that a date set by one program holds for the
// later ones. The machine's clock is never touched. A missing, unreadable or
// damaged file means no offset.
class StoredDate : public DateService {
 public:
  using Clock = std::function<std::time_t()>;
  // The first bytes of the file at `path`, at most `limit`; nothing when it
  // cannot be opened.
  using FileReader =
      std::function<std::optional<std::string>(const std::string& path, size_t limit)>;
  static constexpr std::string_view kFileName = "date-offset";

  explicit StoredDate(std::string folder, Clock clock = systemClock(),
                      FileReader reader = fileReader());

  // The offset is read from the file at the first call and kept for the
  // run: one program's run never sees another set the date meanwhile. The
  // clock is read at every call, so a run past midnight moves on a day.
  CalendarDate today() override;
  // Fails, and the date stays as it was, when the folder cannot take the file.
  Status setToday(const CalendarDate& date) override;

  static Clock systemClock();
  static FileReader fileReader();

 private:
  int64_t machineDay() const;
  int64_t offsetDays();
  Status writeOffset(int64_t days) const;

  std::string folder_;
  Clock clock_;
  FileReader reader_;
  std::optional<int64_t> offset_;  // once read or set
};

// The machine's local date, without the suite's offset: "today" where the
// office's date is not the one asked for.
CalendarDate machineToday();

// QUORVALEX_STATE_DIR, else $XDG_STATE_HOME/quorvalex, else
// ~/.local/state/quorvalex, home being $HOME or the user's passwd entry.
std::string stateFolder();

// The home folder of `uid` as `passwdFile` (the form of /etc/passwd) gives
// it; empty when the file cannot be read or names no such user. Read
// directly, not through the name service, so that the statically linked
// programs and the others agree on it.
std::string homeFolderIn(const std::string& passwdFile, uid_t uid);

// The suite's date kept in the state folder.
std::unique_ptr<DateService> openSystemDate();

}  // namespace qx
