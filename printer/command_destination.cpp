#include "printer/command_destination.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qx {
namespace {

// A command that writes pages of errors still gets one readable line.
constexpr size_t kLongestErrorLine = 200;

void closeOnce(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

CommandDestination::~CommandDestination() {
  if (child_ > 0) (void)finishCommand();
  restoreBrokenPipe();
}

void CommandDestination::restoreBrokenPipe() {
  if (!brokenPipeIgnored_) return;
  sigaction(SIGPIPE, &previousBrokenPipe_, nullptr);
  brokenPipeIgnored_ = false;
}

Status CommandDestination::open() {
  if (command_.find_first_not_of(' ') == std::string::npos) {
    return Status::failure("QUORVALEX_PRINTER names no command after |");
  }
  int toCommand[2];
  int fromCommand[2];
  if (pipe2(toCommand, O_CLOEXEC) != 0) return Status::systemFailure("cannot start", name(), errno);
  if (pipe2(fromCommand, O_CLOEXEC) != 0) {
    Status failed = Status::systemFailure("cannot start", name(), errno);
    ::close(toCommand[0]);
    ::close(toCommand[1]);
    return failed;
  }
  // The terminal's handler would end the run on SIGPIPE; a command that
  // stops reading is a failed printout, no more.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  brokenPipeIgnored_ = sigaction(SIGPIPE, &ignore, &previousBrokenPipe_) == 0;
  std::fflush(nullptr);
  child_ = fork();
  if (child_ == 0) {
    // An ignored SIGPIPE would outlive exec and confuse the command's own pipes.
    signal(SIGPIPE, SIG_DFL);
    dup2(toCommand[0], STDIN_FILENO);
    dup2(fromCommand[1], STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const int forkError = errno;
  ::close(toCommand[0]);
  ::close(fromCommand[1]);
  input_ = toCommand[1];
  errorOutput_ = fromCommand[0];
  if (child_ < 0) {
    closeOnce(input_);
    closeOnce(errorOutput_);
    restoreBrokenPipe();
    return Status::systemFailure("cannot start", name(), forkError);
  }
  fcntl(input_, F_SETFL, O_NONBLOCK);
  fcntl(errorOutput_, F_SETFL, O_NONBLOCK);
  return Status::ok();
}

bool CommandDestination::takeErrorOutput() {
  char chunk[1024];
  for (;;) {
    ssize_t got = ::read(errorOutput_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;
    for (ssize_t i = 0; i < got && !errorLineComplete_; ++i) {
      if (chunk[i] == '\n' || firstErrorLine_.size() == kLongestErrorLine) {
        errorLineComplete_ = true;
      } else if (chunk[i] != '\r') {
        firstErrorLine_ += chunk[i];
      }
    }
  }
}

Status CommandDestination::send(std::string_view bytes) {
  bool errorOutputOpen = true;
  while (!bytes.empty()) {
    pollfd ends[2] = {{input_, POLLOUT, 0}, {errorOutputOpen ? errorOutput_ : -1, POLLIN, 0}};
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Status::systemFailure("cannot write", name(), errno);
    }
    if (ends[1].revents != 0) errorOutputOpen = takeErrorOutput();
    if (ends[0].revents == 0) continue;
    ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (written < 0) {
      Status broken = Status::systemFailure("cannot write", name(), errno);
      // A command that ended with an error says more than the broken pipe.
      Status finished = finishCommand();
      return finished.isOk() ? broken : finished;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return Status::ok();
}

Status CommandDestination::write(std::string_view bytes) {
  buffered_ += bytes;
  if (buffered_.size() < kBufferSize) return Status::ok();
  Status sent = send(buffered_);
  buffered_.clear();
  return sent;
}

Status CommandDestination::close() {
  // A broken pipe has finished the command already, and said so.
  if (child_ < 0) return Status::ok();
  Status sent = send(buffered_);
  buffered_.clear();
  if (child_ < 0) return sent;
  Status finished = finishCommand();
  return finished.isOk() ? sent : finished;
}

Status CommandDestination::finishCommand() {
  closeOnce(input_);
  int status = 0;
  pid_t ended = 0;
  // Error output read while waiting: a command with much to say would
  // otherwise never end.
  for (bool errorOutputOpen = true; ended == 0;) {
    if (errorOutputOpen) {
      pollfd end{errorOutput_, POLLIN, 0};
      if (poll(&end, 1, 50) > 0) errorOutputOpen = takeErrorOutput();
    }
    ended = waitpid(child_, &status, errorOutputOpen ? WNOHANG : 0);
    if (ended < 0 && errno == EINTR) ended = 0;
  }
  const int waitError = errno;
  if (ended > 0) (void)takeErrorOutput();
  closeOnce(errorOutput_);
  child_ = -1;
  restoreBrokenPipe();
  if (ended < 0) return Status::systemFailure("cannot finish", name(), waitError);
  const std::string said = firstErrorLine_.empty() ? "" : ": " + firstErrorLine_;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return Status::failure(name() + " exited with status " + std::to_string(WEXITSTATUS(status)) + said);
  }
  if (WIFSIGNALED(status)) {
    return Status::failure(name() + " ended by signal " + std::to_string(WTERMSIG(status)) + said);
  }
  return Status::ok();
}

}  // namespace qx
