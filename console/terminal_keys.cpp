#include "console/terminal_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "console/console.h"

namespace qx {
namespace {

constexpr char kEscape = '\x1b';
constexpr int kNoByte = -1;
constexpr size_t kLongestSequence = 32;

bool readable(int fd, int timeoutMs) {
  pollfd request{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&request, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;
}

// The next byte of a pipe or file without taking it, when one is there
// already. Terminals never need it: Enter sends CR alone.
std::optional<unsigned char> peekInput(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  unsigned char byte;
  if (S_ISREG(info.st_mode)) {
    off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= 0 && pread(fd, &byte, 1, offset) == 1) return byte;
    return std::nullopt;
  }
  if (!S_ISFIFO(info.st_mode) || !readable(fd, 0)) return std::nullopt;
  // tee copies pipe data into the probe without consuming it.
  int probe[2];
  if (pipe2(probe, O_NONBLOCK | O_CLOEXEC) != 0) return std::nullopt;
  std::optional<unsigned char> next;
  if (tee(fd, probe[1], 1, SPLICE_F_NONBLOCK) == 1 && ::read(probe[0], &byte, 1) == 1) next = byte;
  close(probe[0]);
  close(probe[1]);
  return next;
}

int continuationBytes(int lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return 0;
}

}  // namespace

TerminalKeys::TerminalKeys(int input, int endOfFileByte, std::function<void()> beforeWait)
    : input_(input), endOfFileByte_(endOfFileByte), beforeWait_(std::move(beforeWait)) {}

// SIGCONT is held back from beforeWait_ (which looks at whether the program
// was stopped and went on) until the wait, which lets it in: one that comes
// in between ends the wait at once and beforeWait_ runs again, instead of
// the wait for a key going on.
bool TerminalKeys::waitReadable(int timeoutMs) {
  pollfd request{input_, POLLIN, 0};
  sigset_t continued;
  sigemptyset(&continued);
  sigaddset(&continued, SIGCONT);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &continued, &before);
  sigset_t waiting = before;
  sigdelset(&waiting, SIGCONT);
  const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  int ready;
  for (;;) {
    beforeWait_();
    ready = ppoll(&request, 1, timeoutMs < 0 ? nullptr : &timeout, &waiting);
    // Anything but a signal: the read says what it is.
    if (ready >= 0 || errno != EINTR) break;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ready != 0;
}

int TerminalKeys::readByte(int timeoutMs) {
  if (pushedBack_ != kNoByte) {
    int byte = pushedBack_;
    pushedBack_ = kNoByte;
    return byte;
  }
  if (!waitReadable(timeoutMs)) return kTimedOut;
  unsigned char byte;
  for (;;) {
    ssize_t count = ::read(input_, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return kNoMoreInput;
  }
}

std::string TerminalKeys::next() {
  int byte = readByte(-1);
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (byte == '\n') byte = readByte(-1);
  }
  if (byte == kNoMoreInput) throw InputEnded();
  // In raw mode the terminal's end-of-file key (Ctrl-D) arrives as a byte.
  if (endOfFileByte_ >= 0 && byte == endOfFileByte_) return std::string(Console::kEndOfInputKey);
  if (byte == kEscape) return readEscapeSequence();
  if (byte == '\r') {
    swallowLineFeedAfterReturn();
    return "\r";
  }
  return readCharacter(byte);
}
// After ESC: CSI (ESC [ parameters final), SS3 (ESC O x), the Linux console's
// ESC [ [ x, Alt with a key (ESC x, ESC ESC [ A), or ESC alone.
std::string TerminalKeys::readEscapeSequence(bool altAllowed) {
  std::string key(1, kEscape);
  int next = readFollowingByte();
  if (next < 0) return key;
  if (next == kEscape) {
    if (altAllowed) return key + readEscapeSequence(false);
    pushedBack_ = next;
    return key;
  }
  if (next != '[' && next != 'O') return key + readCharacter(next);
  key += static_cast<char>(next);
  if (next == 'O') {
    int final = readFollowingByte();
    if (final >= 0) key += static_cast<char>(final);
    return key;
  }
  int byte = readFollowingByte();
  if (byte == '[') {
    key += '[';
    byte = readFollowingByte();
    if (byte >= 0) key += static_cast<char>(byte);
    return key;
  }
  while (byte >= 0x20 && byte <= 0x3f && key.size() < kLongestSequence) {
    key += static_cast<char>(byte);
    byte = readFollowingByte();
  }
  if (byte >= 0x40 && byte <= 0x7e) {
    key += static_cast<char>(byte);
  } else if (byte >= 0) {
    pushedBack_ = byte;
  }
  return key;
}

std::string TerminalKeys::readCharacter(int lead) {
  std::string key(1, static_cast<char>(lead));
  for (int left = continuationBytes(lead); left > 0; --left) {
    int byte = readFollowingByte();
    if (byte < 0) break;
    if ((byte & 0xc0) != 0x80) {
      pushedBack_ = byte;
      break;
    }
    key += static_cast<char>(byte);
  }
  return key;
}

// CR LF is one Enter. The LF is taken now when it is already there, so that
// it cannot reach the program started next; otherwise the next read skips it.
void TerminalKeys::swallowLineFeedAfterReturn() {
  skipLineFeed_ = true;
  if (pushedBack_ != kNoByte) {
    if (pushedBack_ == '\n') {
      pushedBack_ = kNoByte;
      skipLineFeed_ = false;
    }
    return;
  }
  if (peekInput(input_) == '\n') {
    readByte(0);
    skipLineFeed_ = false;
  }
}

}  // namespace qx
