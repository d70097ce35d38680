#include "cli/output_file.h"

#include <fcntl.h>
#include <string.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "text/utf8.h"

namespace qx {
namespace {

// Names that stand for an open file or a device even when they resolve to
// a regular file (/dev/stdout redirected to one): never renamed over.
bool namesDevice(std::string_view path) { return path.starts_with("/dev/") || path.starts_with("/proc/"); }

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a plain create would give, or the replaced file's own.
mode_t modeFor(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::optional<OutputFile> refuse(OutputFile::Refusal& refusal, std::string reason, bool refused) {
  refusal = {std::move(reason), refused};
  return std::nullopt;
}

// A FIFO opened for writing once a reader has it: an open that blocks would
// wait in the kernel, where a signal whose handler resumes calls cannot end
// it. Not blocking, it fails until a reader comes; in between the wait is
// a sleep that a signal ends. -1 with errno, or EINTR with `signal` set.
int openFifo(const std::string& path, OutputFile::StopSignal stopSignal, int& signal) {
  constexpr timespec kPause{0, 20'000'000};
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      // Writes wait for the reader, as to any pipe.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) return -1;
    if ((signal = stopSignal()) != 0) {
      errno = EINTR;
      return -1;
    }
    nanosleep(&kPause, nullptr);
  }
}

// A device, a FIFO or a name under /dev/ written to as it is.
std::FILE* openDevice(const std::string& path, bool fifo, OutputFile::StopSignal stopSignal, int& signal) {
  if (!fifo) return std::fopen(path.c_str(), "wb");
  const int fd = openFifo(path, stopSignal, signal);
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

OutputFile::OutputFile() : stream_(stdout) {}

// Large blocks, as on standard output; glibc takes the size only with the buffer.
OutputFile OutputFile::inLargeBlocks(OutputFile output) {
  output.buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  std::setvbuf(output.stream_, output.buffer_.get(), _IOFBF, kWriteBlock);
  return output;
}

std::optional<OutputFile> OutputFile::open(const std::string& path, bool replace, Refusal& refusal,
                                           StopSignal stopSignal) {
  if (path == "-") return OutputFile();
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return refuse(refusal, "is a folder; name a file", true);
  if (!exists && errno != ENOENT) {
    return refuse(refusal, std::string("cannot be opened: ") + std::strerror(errno), false);
  }
  if (exists && (!S_ISREG(info.st_mode) || namesDevice(path))) {
    int signal = 0;
    std::FILE* device = openDevice(path, S_ISFIFO(info.st_mode), stopSignal, signal);
    if (signal != 0) {
      const char* name = sigabbrev_np(signal);
      refusal = {"interrupted by SIG" + std::string(name != nullptr ? name : "?") + " while " +
                     shownInMessage(path) + " had no reader; nothing written",
                 false, signal};
      return std::nullopt;
    }
    if (device == nullptr) return refuse(refusal, std::string("cannot be opened: ") + std::strerror(errno), false);
    return inLargeBlocks(OutputFile(device, path, "", false));
  }
  if (exists && !replace) return refuse(refusal, "exists; add --force to replace it", true);
  std::string temporary = folderOf(path) + "/." + baseOf(path) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return refuse(refusal, std::string("cannot be created: ") + std::strerror(errno), false);
  (void)fchmod(fd, modeFor(exists ? &info : nullptr));
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return refuse(refusal, std::string("cannot be created: ") + std::strerror(error), false);
  }
  return inLargeBlocks(OutputFile(file, path, std::move(temporary), replace));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      stream_(other.stream_),
      path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      replace_(other.replace_),
      closed_(other.closed_),
      writeError_(other.writeError_) {
  other.closed_ = true;
  other.temporary_.clear();
}

OutputFile::~OutputFile() {
  if (!closed_) abandon();
}

bool OutputFile::isTerminal() const { return isatty(fileno(stream_)) == 1; }

std::string OutputFile::name() const { return path_.empty() ? "standard output" : "-o " + shownInMessage(path_); }

void OutputFile::write(std::string_view bytes) {
  if (writeError_ != 0 || closed_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) writeError_ = errno != 0 ? errno : EIO;
}

Status OutputFile::failure(int error) {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  std::string reason = name() + ": cannot be written: " + std::strerror(error);
  if (!temporary_.empty()) reason += "; " + shownInMessage(path_) + " is as it was";
  temporary_.clear();
  return Status::failure(reason);
}

// The temporary file takes the name; without `replace_` only while the name
// is still free, checked by the same call that renames.
Status OutputFile::putInPlace() {
  if (replace_) {
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return failure(errno);
  } else if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    if (error == EEXIST) return Status::failure(name() + ": exists now; add --force to replace it");
    return Status::failure(name() + ": cannot be written: " + std::strerror(error));
  }
  temporary_.clear();
  return Status::ok();
}

Status OutputFile::close() {
  if (closed_) return Status::ok();
  closed_ = true;
  int error = writeError_;
  if (std::fflush(stream_) != 0 && error == 0) error = errno;
  if (!temporary_.empty() && error == 0 && fsync(fileno(stream_)) != 0) error = errno;
  if (!path_.empty() && std::fclose(stream_) != 0 && error == 0) error = errno;
  if (error != 0) return failure(error);
  return temporary_.empty() ? Status::ok() : putInPlace();
}

void OutputFile::abandon() {
  if (closed_) return;
  closed_ = true;
  (void)std::fflush(stream_);
  if (!path_.empty()) std::fclose(stream_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace qx
