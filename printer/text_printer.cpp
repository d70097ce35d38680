/*
 * Writes a printout to a stdio stream that its destination opens at the first write and closes in
 * close(). The stream may lead to a newly created file, an existing device, a file appended to or
 * the input of a command. Reasons for failure travel as text: open() returns null and fills
 * `reason`, close() returns the reason or an empty string, and the printer keeps the first one.
 */
#include "printer/text_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>


namespace qx {
namespace {

// 08:00:00 on 2027-01-15 gives "20270115-080000": fixed width, largest unit first, so names sort
// by time.
std::string stampOf(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string reasonOf(std::string_view what, std::string_view name, int error) {
  return std::string(what) + " " + std::string(name) + ": " + std::strerror(error);
}

// fclose, with what went wrong while the last buffered lines went out.
std::string closeFile(std::FILE* stream, std::string_view name) {
  if (std::fclose(stream) != 0) return reasonOf("cannot write", name, errno);
  return "";
}

}  // namespace

TextPrinter::TextPrinter(std::unique_ptr<TextDestination> destination)
    : destination_(std::move(destination)) {}

// Closes a printout that was given up early; the reason for a failure is lost here, so whoever
// wants it calls close() first.
TextPrinter::~TextPrinter() { close(); }

void TextPrinter::emit(std::string_view plain) {
  write(plain);
  column_ += static_cast<int>(plain.size());
}

void TextPrinter::emitLineEnd() {
  write("\n");
  column_ = 1;
}

void TextPrinter::fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
}

// After the first failure nothing more is sent: the printout is lost anyway.
void TextPrinter::write(std::string_view text) {
  if (closed_ || !failure_.empty()) return;
  if (stream_ == nullptr) {
    std::string reason;
    stream_ = destination_->open(reason);
    if (stream_ == nullptr) {
      fail(reason);
      return;
    }
  }
  // stdio buffers the text, so a full disk may show up some writes later, or not until the stream
  // is closed.
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
    fail(reasonOf("cannot write", destination_->name(), errno));
  }
}

std::string TextPrinter::close() {
  if (closed_) return failure_;
  closed_ = true;
  if (stream_ != nullptr) {
    // An empty string from the destination leaves failure_ empty, and an earlier failure is not
    // replaced.
    fail(destination_->close(stream_));
    stream_ = nullptr;
  }
  return failure_;
}

// Tries names until one is free: "list" with ".txt" gives "list.txt", then "list-1.txt",
// "list-2.txt". Only EEXIST leads to the next name; another error, such as a folder that may not
// be written, would come back for each name and ends the search.
std::FILE* createNewFile(const std::string& stem, std::string_view extension, std::string& path,
                         std::string& reason) {
  for (int suffix = 0;; ++suffix) {
    std::string candidate =
        stem + (suffix == 0 ? "" : "-" + std::to_string(suffix)) + std::string(extension);
    // O_EXCL: an earlier printout is never overwritten, not even by a race.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      reason = reasonOf("cannot create", candidate, errno);
      return nullptr;
    }
    path = candidate;
    std::FILE* stream = fdopen(fd, "w");
    if (stream == nullptr) {
      // Put together before ::close(), which may change errno.
      reason = reasonOf("cannot write", path, errno);
      ::close(fd);
    }
    return stream;
  }
}

NewFileDestination::NewFileDestination(std::string folder, std::string programName, Clock clock,
                                       std::string extension)
    : folder_(std::move(folder)),
      programName_(std::move(programName)),
      clock_(std::move(clock)),
      extension_(std::move(extension)) {}

NewFileDestination::Clock NewFileDestination::systemClock() {
  return [] { return std::time(nullptr); };
}

std::FILE* NewFileDestination::open(std::string& reason) {
  const std::string base = programName_ + "-" + stampOf(clock_());
  // In the current folder the name alone says where the printout is.
  std::string stem = folder_ == "." ? base : (std::filesystem::path(folder_) / base).string();
  return createNewFile(stem, extension_, path_, reason);
}

std::string NewFileDestination::close(std::FILE* stream) { return closeFile(stream, path_); }

std::FILE* NewPathDestination::open(std::string& reason) {
  struct stat info {};
  // Something that is neither a file nor a folder, such as a device or a pipe, is opened as it
  // stands. Creating it would fail with EEXIST, and "/dev/lp0" would end up as a plain file
  // "/dev/lp0-1".
  if (stat(requested_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    path_ = requested_;
    std::FILE* stream = std::fopen(path_.c_str(), "we");
    if (stream == nullptr) reason = reasonOf("cannot open", path_, errno);
    return stream;
  }
  std::filesystem::path asked(requested_);
  // Taken from the file name alone, so a dot in a folder's name does not count: "out.d/list" has
  // no extension, and its second printout is "out.d/list-1".
  std::string extension = asked.filename().extension().string();
  std::string stem = requested_.substr(0, requested_.size() - extension.size());
  return createNewFile(stem, extension, path_, reason);
}

std::string NewPathDestination::close(std::FILE* stream) { return closeFile(stream, path_); }

std::FILE* AppendDestination::open(std::string& reason) {
  // "a" keeps what the file holds and adds at its end; "e" keeps the descriptor from being passed
  // on to commands started later.
  std::FILE* stream = std::fopen(path_.c_str(), "ae");
  if (stream == nullptr) reason = reasonOf("cannot open", path_, errno);
  return stream;
}

std::string AppendDestination::close(std::FILE* stream) { return closeFile(stream, path_); }

CommandDestination::~CommandDestination() { restoreBrokenPipe(); }

void CommandDestination::restoreBrokenPipe() {
  // The flag lets this be called from a failed open(), from close() and again from the destructor:
  // only the first call after a change puts the old handler back.
  if (!brokenPipeIgnored_) return;
  sigaction(SIGPIPE, &previousBrokenPipe_, nullptr);
  brokenPipeIgnored_ = false;
}

std::FILE* CommandDestination::open(std::string& reason) {
  // Caught here because a shell given nothing but blanks ends with status 0, which would look like
  // success.
  if (command_.find_first_not_of(' ') == std::string::npos) {
    reason = "QUORVALEX_PRINTER names no command after |";
    return nullptr;
  }
  // The terminal's handler would end the run on SIGPIPE; a command that
  // stops reading is a failed printout, no more.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  brokenPipeIgnored_ = sigaction(SIGPIPE, &ignore, &previousBrokenPipe_) == 0;
  // Output still buffered goes out now, ahead of whatever the command prints.
  std::fflush(nullptr);
  std::FILE* stream = popen(command_.c_str(), "we");
  if (stream == nullptr) {
    reason = reasonOf("cannot start", name(), errno);
    restoreBrokenPipe();
  }
  return stream;
}

std::string CommandDestination::close(std::FILE* stream) {
  int status = pclose(stream);
  // Saved at once, since restoring the handler may change errno.
  int error = errno;
  // Not before pclose(), which sends the last buffered text and could still meet a command that
  // has stopped reading.
  restoreBrokenPipe();
  if (status == -1) return reasonOf("cannot finish", name(), error);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return name() + " exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) return name() + " ended by signal " + std::to_string(WTERMSIG(status));
  return "";
}

}  // namespace qx
