#include "cli/output_file.h"

#include <fcntl.h>
#include <string.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "text/utf8.h"

namespace qx {
namespace {

// Names that stand for an open file or a device even when they resolve to
// a regular file (/dev/stdout redirected to one): never renamed over.
bool namesDevice(std::string_view path) { return path.starts_with("/dev/") || path.starts_with("/proc/"); }

// The temporary file must stand in the target's own folder, as a rename cannot cross file systems.
// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for: the name, or the end of the symbolic links
// it goes through, existing or not (a link to nothing names the file to
// make, as a shell's redirection takes it). A loop is left to the stat
// that follows to tell.
std::string followLinks(std::string path) {
  constexpr int kMostLinks = 40;  // the kernel's own bound
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) return path;
    target.resize(static_cast<size_t>(length));
    path = target.front() == '/' ? target : folderOf(path) + "/" + target;
  }
  return path;
}

// A hidden name beside `target` ending in `suffix`, within the longest
// name the folder takes: a long name is cut, so that any name the system
// takes can be written.
std::string temporaryName(const std::string& target, std::string_view suffix) {
  const std::string folder = folderOf(target);
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  const size_t room = static_cast<size_t>(longest > 0 ? longest : NAME_MAX) - 2 - suffix.size();
  return folder + "/." + baseOf(target).substr(0, room) + "." + std::string(suffix);
}

// Six letters or digits that no other run is likely to pick.
std::string randomSuffix() {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto seed = static_cast<unsigned long>(getpid()) ^ static_cast<unsigned long>(time(nullptr));
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix;
  for (unsigned char byte : bytes) suffix += kLetters[byte % kLetters.size()];
  return suffix;
}

// The descriptor's own name under /proc, through which linkat gives an
// unnamed file a name.
std::string procName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The mode a plain create would give, or the replaced file's own.
mode_t modeFor(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  // umask can only be read by setting it, so the old mask is put back at once. A mask of 022 gives
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

Result<OutputFile, OutputFile::Refusal> refuse(std::string reason, bool refused) {
  return OutputFile::Refusal{std::move(reason), refused};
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

int OutputFile::openUnnamedFile(const char* folder, mode_t mode) {
  return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Large blocks, as on standard output; glibc takes the size only with the buffer.
OutputFile OutputFile::inLargeBlocks(OutputFile output) {
  output.buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  // setvbuf must come before the first write. The stream keeps using this buffer, which stays at
  // its address when the object is moved.
  std::setvbuf(output.stream_, output.buffer_.get(), _IOFBF, kWriteBlock);
  return output;
}

Result<OutputFile, OutputFile::Refusal> OutputFile::open(const std::string& path, bool replace, StopSignal stopSignal,
                                                         UnnamedFileOpen openUnnamed) {
  if (path == "-") return OutputFile();
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return refuse("is a folder; name a file", true);
  if (!exists && errno != ENOENT) {
    return refuse(std::string("cannot be opened: ") + std::strerror(errno), false);
  }
  if (exists && (!S_ISREG(info.st_mode) || namesDevice(path))) {
    int signal = 0;
    std::FILE* device = openDevice(path, S_ISFIFO(info.st_mode), stopSignal, signal);
    if (signal != 0) {
      const char* name = sigabbrev_np(signal);
      return Refusal{"interrupted by SIG" + std::string(name != nullptr ? name : "?") + " while " +
                         shownInMessage(path) + " had no reader; nothing written",
                     false, signal};
    }
    if (device == nullptr) return refuse(std::string("cannot be opened: ") + std::strerror(errno), false);
    return inLargeBlocks(OutputFile(device, path));
  }
  if (exists && !replace) return refuse("exists; add --force to replace it", true);
  return openNew(path, followLinks(path), modeFor(exists ? &info : nullptr), replace, openUnnamed);
}

// The new file beside `target`: unnamed where the file system allows it
// and /proc can name it for linkat at the end, else a hidden one.
Result<OutputFile, OutputFile::Refusal> OutputFile::openNew(const std::string& path, const std::string& target,
                                                            const mode_t mode, bool replace,
                                                            UnnamedFileOpen openUnnamed) {
  std::string temporary;
  int fd = openUnnamed(folderOf(target).c_str(), mode);
  if (fd >= 0 && ::access(procName(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    fd = -1;
  }
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    temporary = temporaryName(target, "XXXXXX");
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return refuse(std::string("cannot be created: ") + std::strerror(errno), false);
  }
  (void)fchmod(fd, mode);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    if (!unnamed) ::unlink(temporary.c_str());
    return refuse(std::string("cannot be created: ") + std::strerror(error), false);
  }
  OutputFile output(file, path);
  output.target_ = target;
  output.temporary_ = std::move(temporary);
  output.unnamed_ = unnamed;
  output.replace_ = replace;
  return inLargeBlocks(std::move(output));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      stream_(other.stream_),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      unnamed_(other.unnamed_),
      replace_(other.replace_),
      closed_(other.closed_),
      writeError_(other.writeError_) {
  other.closed_ = true;
  other.temporary_.clear();
  other.unnamed_ = false;
}

OutputFile::~OutputFile() {
  if (!closed_) abandon();
}

bool OutputFile::isTerminal() const { return isatty(fileno(stream_)) == 1; }

std::string OutputFile::name() const { return path_.empty() ? "standard output" : "-o " + shownInMessage(path_); }

void OutputFile::write(std::string_view bytes) {
  if (writeError_ != 0 || closed_) return;
  // 0 in writeError_ means no error, so EIO stands in when errno is unset.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) writeError_ = errno != 0 ? errno : EIO;
}

Status OutputFile::failure(int error) {
  const bool replacing = replacesAtClose();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  std::string reason = name() + ": cannot be written: " + std::strerror(error);
  if (replacing) reason += "; " + shownInMessage(path_) + " is as it was";
  temporary_.clear();
  unnamed_ = false;
  return Status::failure(reason);
}

// The new file takes the name; without `replace_` only while the name is
// still free, checked by the same call that links or renames. An unnamed
// file is linked in while its descriptor is open. linkat replaces no file:
// to replace one, the unnamed file is given a hidden name first, for as
// long as the rename takes.
Status OutputFile::putInPlace() {
  if (!unnamed_) return renameInPlace();
  const std::string self = procName(fileno(stream_));
  if (!replace_) {
    unnamed_ = false;
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return Status::ok();
    if (errno == EEXIST) return Status::failure(name() + ": exists now; add --force to replace it");
    return Status::failure(name() + ": cannot be written: " + std::strerror(errno));
  }
  for (int tries = 0; tries < 100; ++tries) {
    const std::string temporary = temporaryName(target_, randomSuffix());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      unnamed_ = false;
      temporary_ = temporary;
      return renameInPlace();
    }
    if (errno != EEXIST) return failure(errno);
  }
  return failure(EEXIST);
}

Status OutputFile::renameInPlace() {
  if (replace_) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return failure(errno);
  } else if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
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
  if (replacesAtClose() && error == 0 && fsync(fileno(stream_)) != 0) error = errno;
  // An unnamed file is linked in while its descriptor is still open; its
  // bytes are on the disk by then, so the close can only let go of it.
  const bool linked = error == 0 && unnamed_;
  const Status placed = linked ? putInPlace() : Status::ok();
  if (!path_.empty() && std::fclose(stream_) != 0 && error == 0 && !linked) error = errno;
  if (error != 0) return failure(error);
  if (linked) return placed;
  return temporary_.empty() ? Status::ok() : putInPlace();
}

void OutputFile::abandon() {
  if (closed_) return;
  closed_ = true;
  (void)std::fflush(stream_);
  if (!path_.empty()) std::fclose(stream_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  unnamed_ = false;
}

}  // namespace qx
