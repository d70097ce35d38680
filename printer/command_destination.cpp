#include "printer/command_destination.h"

#include <sys/wait.h>

#include <cerrno>

namespace qx {

CommandDestination::~CommandDestination() {
  if (pipe_ != nullptr) pclose(pipe_);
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
  // The terminal's handler would end the run on SIGPIPE; a command that
  // stops reading is a failed printout, no more.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  brokenPipeIgnored_ = sigaction(SIGPIPE, &ignore, &previousBrokenPipe_) == 0;
  std::fflush(nullptr);
  pipe_ = popen(command_.c_str(), "we");
  if (pipe_ == nullptr) {
    Status failed = Status::systemFailure("cannot start", name(), errno);
    restoreBrokenPipe();
    return failed;
  }
  return Status::ok();
}

Status CommandDestination::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), pipe_) != bytes.size()) {
    return Status::systemFailure("cannot write", name(), errno);
  }
  return Status::ok();
}

Status CommandDestination::close() {
  int status = pclose(pipe_);
  int error = errno;
  pipe_ = nullptr;
  restoreBrokenPipe();
  if (status == -1) return Status::systemFailure("cannot finish", name(), error);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return Status::failure(name() + " exited with status " + std::to_string(WEXITSTATUS(status)));
  }
  if (WIFSIGNALED(status)) return Status::failure(name() + " ended by signal " + std::to_string(WTERMSIG(status)));
  return Status::ok();
}

}  // namespace qx
