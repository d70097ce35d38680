#include "date/stored_date.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "date/calendar_date.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// Far enough for any date from year 1 to 9999 seen from the machine's.
constexpr int64_t kLargestOffset = 4'000'000;

CalendarDate localDateOf(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The offset file holds one signed whole number of days and a line end.
std::optional<int64_t> parseOffset(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  int64_t days = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (days < -kLargestOffset || days > kLargestOffset) return std::nullopt;
  return days;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  return homeFolderIn("/etc/passwd", getuid());
}

}  // namespace

CalendarDate machineToday() { return localDateOf(std::time(nullptr)); }

StoredDate::StoredDate(std::string folder, Clock clock, FileReader reader)
    : folder_(std::move(folder)), clock_(std::move(clock)), reader_(std::move(reader)) {}

StoredDate::Clock StoredDate::systemClock() {
  return [] { return std::time(nullptr); };
}

StoredDate::FileReader StoredDate::fileReader() {
  return [](const std::string& path, size_t limit) -> std::optional<std::string> {
    // stdio rather than a stream: a program reads this at every start, and
    // the first stream would set up the C++ locales.
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) return std::nullopt;
    std::string text(limit, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
  };
}

int64_t StoredDate::machineDay() const { return dayNumber(localDateOf(clock_())); }

int64_t StoredDate::offsetDays() {
  if (!offset_) {
    // Anything longer than a number and its line end is damage.
    std::optional<std::string> text = reader_((fs::path(folder_) / kFileName).string(), 32);
    offset_ = text ? parseOffset(*text).value_or(0) : 0;
  }
  return *offset_;
}

CalendarDate StoredDate::today() {
  CalendarDate date = dateOfDayNumber(machineDay() + offsetDays());
  // A machine clock far off the calendar the offset was set for.
  if (date.year < 1 || date.year > 9999) date = dateOfDayNumber(machineDay());
  return date;
}

Status StoredDate::setToday(const CalendarDate& date) {
  const int64_t days = dayNumber(date) - machineDay();
  Status status = writeOffset(days);
  if (status.isOk()) offset_ = days;
  return status;
}

// A temporary file renamed over the old one: a reader sees the old offset
// or the new one, never half of either.
Status StoredDate::writeOffset(int64_t days) const {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return Status::systemFailure("cannot create", folder_, error.value());
  std::string temporary = (fs::path(folder_) / (std::string(kFileName) + ".XXXXXX")).string();
  int fd = mkstemp(temporary.data());
  if (fd < 0) return Status::systemFailure("cannot create a file in", folder_, errno);
  Status status = writeAll(fd, std::to_string(days) + "\n") && fsync(fd) == 0
                      ? Status::ok()
                      : Status::systemFailure("cannot write", temporary, errno);
  if (::close(fd) != 0) status.keepFirst(Status::systemFailure("cannot write", temporary, errno));
  const std::string path = (fs::path(folder_) / kFileName).string();
  if (status.isOk() && std::rename(temporary.c_str(), path.c_str()) != 0) {
    status = Status::systemFailure("cannot replace", path, errno);
  }
  if (!status.isOk()) ::unlink(temporary.c_str());
  return status;
}

std::string homeFolderIn(const std::string& passwdFile, uid_t uid) {
  std::FILE* file = std::fopen(passwdFile.c_str(), "re");
  if (file == nullptr) return "";
  std::string home;
  while (const passwd* entry = fgetpwent(file)) {
    if (entry->pw_uid == uid && entry->pw_dir != nullptr) {
      home = entry->pw_dir;
      break;
    }
  }
  std::fclose(file);
  return home;
}

std::string stateFolder() {
  if (const char* folder = std::getenv("QUORVALEX_STATE_DIR"); folder != nullptr && *folder != '\0') {
    return folder;
  }
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != '\0') {
    return (fs::path(state) / "quorvalex").string();
  }
  return (fs::path(homeFolder()) / ".local" / "state" / "quorvalex").string();
}

std::unique_ptr<DateService> openSystemDate() { return std::make_unique<StoredDate>(stateFolder()); }

}  // namespace qx
