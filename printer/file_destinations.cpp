#include "printer/file_destinations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cerrno>
#include <filesystem>

#include "printer/local_time.h"
#include "printer/stop_signals.h"

namespace qx {
namespace {

// How often a waiting run tries the lock again. Polling rather than a
// blocking flock, which a signal to stop would not end: the handler that
// notes it lets calls resume.
constexpr std::chrono::milliseconds kLockRetry{10};

}  // namespace

Status FileDestination::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_.get()) != bytes.size()) {
    return Status::systemFailure("cannot write", name(), errno);
  }
  return Status::ok();
}

std::string FileDestination::fullName() const {
  const std::string shown = name();
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(shown, error);
  return shown.empty() || error ? shown : full.lexically_normal().string();
}

Status FileDestination::close() {
  if (std::fclose(stream_.release()) != 0) return Status::systemFailure("cannot write", name(), errno);
  return Status::ok();
}

Status FileDestination::createNewFile(const std::string& stem, std::string_view extension) {
  for (int suffix = 0;; ++suffix) {
    std::string candidate =
        stem + (suffix == 0 ? "" : "-" + std::to_string(suffix)) + std::string(extension);
    // O_EXCL: an earlier printout is never overwritten, not even by a race.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Status::systemFailure("cannot create", candidate, errno);
    path_ = candidate;
    stream_.reset(fdopen(fd, "w"));
    if (stream_ == nullptr) {
      Status failed = Status::systemFailure("cannot write", path_, errno);
      ::close(fd);
      return failed;
    }
    bufferInLargeBlocks();
    return lockStream();
  }
}

Status FileDestination::openPath(const char* mode) {
  stream_.reset(std::fopen(path_.c_str(), mode));
  if (stream_ == nullptr) return Status::systemFailure("cannot open", path_, errno);
  bufferInLargeBlocks();
  return lockStream();
}

// stdio's own buffer is a page, which made a write() call every 4 KiB of
// a long printout; glibc takes a larger size only with the buffer given.
void FileDestination::bufferInLargeBlocks() {
  buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  std::setvbuf(stream_.get(), buffer_.get(), _IOFBF, kWriteBlock);
}

Status FileDestination::lockStream() {
  const int fd = fileno(stream_.get());
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Status::ok();
  // A device or file system without locks is printed to as before.
  if (errno != EWOULDBLOCK) return Status::ok();
  reportWaiting();
  for (;;) {
    if (DeferredStopSignals::pending() != 0) return Status::failure("stopped waiting for " + path_);
    std::this_thread::sleep_for(kLockRetry);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Status::ok();
    if (errno != EWOULDBLOCK && errno != EINTR) return Status::ok();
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

Status NewFileDestination::open() {
  const std::string base = programName_ + "-" + localTimeText(clock_(), "%Y%m%d-%H%M%S");
  // In the current folder the name alone says where the printout is.
  std::string stem = folder_ == "." ? base : (std::filesystem::path(folder_) / base).string();
  return createNewFile(stem, extension_);
}

Status NewPathDestination::open() {
  struct stat info {};
  if (stat(requested_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    path_ = requested_;
    return openPath("we");
  }
  std::filesystem::path asked(requested_);
  std::string extension = asked.filename().extension().string();
  std::string stem = requested_.substr(0, requested_.size() - extension.size());
  return createNewFile(stem, extension);
}

Status AppendDestination::open() { return openPath("ae"); }

}  // namespace qx
