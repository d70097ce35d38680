/*
 * Prints to a text file that is created only when the first text or line end arrives. Both go
 * through write, which opens the file on first use and drops text after a failure or a close. The
 * first failure is kept, and close returns it.
 */
#include "runtime/system_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qx {
namespace {

std::string stampOf(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string reasonOf(std::string_view what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

}  // namespace

TextFilePrinter::TextFilePrinter(std::string folder, std::string programName, Clock clock)
    : folder_(std::move(folder)), programName_(std::move(programName)), clock_(std::move(clock)) {}

TextFilePrinter::~TextFilePrinter() { close(); }

TextFilePrinter::Clock TextFilePrinter::defaultClock() {
  return [] { return std::time(nullptr); };
}

void TextFilePrinter::emit(std::string_view plain) {
  write(plain);
  // The column advances even when write drops the text, so column() does not depend on the file.
  column_ += static_cast<int>(plain.size());
}

void TextFilePrinter::emitLineEnd() {
  write("\n");
  column_ = 1;
}

void TextFilePrinter::fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
}

void TextFilePrinter::write(std::string_view text) {
  if (closed_ || !failure_.empty()) return;
  if (file_ == nullptr && !open()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    fail(reasonOf("cannot write", path_, errno));
  }
}

bool TextFilePrinter::open() {
  // The clock is read once, so all suffixes are tried on the same stamp.
  const std::string base = programName_ + "-" + stampOf(clock_());
  for (int suffix = 0;; ++suffix) {
    std::string name = base + (suffix == 0 ? "" : "-" + std::to_string(suffix)) + ".txt";
    std::string candidate = (std::filesystem::path(folder_) / name).string();
    // O_EXCL: an earlier printout is never overwritten, not even by a race.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a taken name is worth another try; an error such as a missing folder would repeat for
    // every suffix without end.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      fail(reasonOf("cannot create", candidate, errno));
      return false;
    }
    path_ = candidate;
    file_ = fdopen(fd, "w");
    if (file_ == nullptr) {
      // errno is read here, before ::close can change it.
      fail(reasonOf("cannot write", path_, errno));
      ::close(fd);
      return false;
    }
    return true;
  }
}

std::string TextFilePrinter::close() {
  if (closed_) return failure_;
  // Set first, so the destructor's call after an explicit close does nothing.
  closed_ = true;
  if (file_ != nullptr) {
    // fwrite may only have filled the buffer, so a full disk can first show up here.
    if (std::fclose(file_) != 0) fail(reasonOf("cannot write", path_, errno));
    file_ = nullptr;
  }
  return failure_;
}

std::unique_ptr<Printer> openSystemPrinter(std::string_view programName) {
  return std::make_unique<TextFilePrinter>(".", std::string(programName));
}

}  // namespace qx
