#include "printer/command_destination.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qx {
namespace {

// A command that writes pages still gets one readable line.
constexpr size_t kLongestLine = 200;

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
  int pipes[3][2];
  int made = 0;
  for (; made < 3; ++made) {
    if (pipe2(pipes[made], O_CLOEXEC) != 0) break;
  }
  if (made < 3) {
    Status failed = Status::systemFailure("cannot start", name(), errno);
    for (int i = 0; i < made; ++i) {
      ::close(pipes[i][0]);
      ::close(pipes[i][1]);
    }
    return failed;
  }
  int (&toCommand)[2] = pipes[0];
  int (&outputOfCommand)[2] = pipes[1];
  int (&errorsOfCommand)[2] = pipes[2];
  // The terminal's handler would end the run on SIGPIPE; a command that
  // stops reading is a failed printout, no more.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  brokenPipeIgnored_ = sigaction(SIGPIPE, &ignore, &previousBrokenPipe_) == 0;
  std::fflush(nullptr);
  child_ = fork();
  if (child_ == 0) {
    // Out of the terminal's foreground group: Ctrl-C is the program's to act on.
    setpgid(0, 0);
    // An ignored SIGPIPE would outlive exec and confuse the command's own pipes.
    signal(SIGPIPE, SIG_DFL);
    dup2(toCommand[0], STDIN_FILENO);
    dup2(outputOfCommand[1], STDOUT_FILENO);
    dup2(errorsOfCommand[1], STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const int forkError = errno;
  // Both sides set the group: whichever runs first, no Ctrl-C finds it in ours.
  if (child_ > 0) setpgid(child_, child_);
  ::close(toCommand[0]);
  ::close(outputOfCommand[1]);
  ::close(errorsOfCommand[1]);
  input_ = toCommand[1];
  output_.fd = outputOfCommand[0];
  errors_.fd = errorsOfCommand[0];
  if (child_ < 0) {
    closeOnce(input_);
    closeOnce(output_.fd);
    closeOnce(errors_.fd);
    restoreBrokenPipe();
    return Status::systemFailure("cannot start", name(), forkError);
  }
  for (int fd : {input_, output_.fd, errors_.fd}) fcntl(fd, F_SETFL, O_NONBLOCK);
  return Status::ok();
}

void CommandDestination::take(Said& said) {
  char chunk[1024];
  for (;;) {
    ssize_t got = ::read(said.fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) {
      closeOnce(said.fd);
      return;
    }
    for (ssize_t i = 0; i < got && !said.firstComplete; ++i) {
      if (chunk[i] == '\n' || said.first.size() == kLongestLine) {
        said.firstComplete = true;
      } else if (chunk[i] != '\r') {
        said.first += chunk[i];
      }
    }
  }
}

Status CommandDestination::send(std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd ends[3] = {{input_, POLLOUT, 0}, {output_.fd, POLLIN, 0}, {errors_.fd, POLLIN, 0}};
    if (poll(ends, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return Status::systemFailure("cannot write", name(), errno);
    }
    if (ends[1].revents != 0) take(output_);
    if (ends[2].revents != 0) take(errors_);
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
  // Outputs read while waiting: a command with much to say would otherwise
  // never end.
  while (ended == 0) {
    const bool reading = output_.open() || errors_.open();
    if (reading) {
      pollfd ends[2] = {{output_.fd, POLLIN, 0}, {errors_.fd, POLLIN, 0}};
      if (poll(ends, 2, 50) > 0) {
        if (ends[0].revents != 0) take(output_);
        if (ends[1].revents != 0) take(errors_);
      }
    }
    ended = waitpid(child_, &status, reading ? WNOHANG : 0);
    if (ended < 0 && errno == EINTR) ended = 0;
  }
  const int waitError = errno;
  for (Said* said : {&output_, &errors_}) {
    if (ended > 0 && said->open()) take(*said);
    closeOnce(said->fd);
  }
  child_ = -1;
  restoreBrokenPipe();
  if (ended < 0) return Status::systemFailure("cannot finish", name(), waitError);
  const std::string said = errors_.first.empty() ? "" : ": " + errors_.first;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return Status::failure(name() + " exited with status " + std::to_string(WEXITSTATUS(status)) + said);
  }
  if (WIFSIGNALED(status)) {
    return Status::failure(name() + " ended by signal " + std::to_string(WTERMSIG(status)) + said);
  }
  return Status::ok();
}

}  // namespace qx
