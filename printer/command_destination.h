#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "printer/destination.h"

namespace qx {

// The standard input of a shell command ("lp -d office"). A command that
// exits with an error fails the printout, with its status and the first line
// it wrote to its standard error. Its standard output and error are both
// kept off the screen; the first line of its output ("request id is ...")
// is kept for the journal. The command runs in a process group of its own,
// so that the terminal's Ctrl-C reaches only the program, which ends the
// printout and waits for the command. While it runs, a command that stops
// reading makes writes fail instead of ending the program.
class CommandDestination : public Destination {
 public:
  explicit CommandDestination(std::string command) : command_(std::move(command)) {}
  ~CommandDestination() override;
  CommandDestination(const CommandDestination&) = delete;
  CommandDestination& operator=(const CommandDestination&) = delete;

  Status open() override;
  Status write(std::string_view bytes) override;
  Status close() override;
  std::string name() const override { return "|" + command_; }
  std::string saidOnOutput() const override { return output_.first; }

 private:
  // One of the command's outputs, read as it comes; its first line kept.
  struct Said {
    int fd = -1;
    std::string first;
    bool firstComplete = false;
    bool open() const { return fd >= 0; }
  };
  // Sends `bytes` while taking in the command's outputs, so that neither
  // side waits for the other.
  Status send(std::string_view bytes);
  // Whatever is there now, without waiting; closed at its end.
  static void take(Said& said);
  // Closes the command's input, reads its outputs to the end and waits for
  // it: ok, or what it exited with.
  Status finishCommand();
  void restoreBrokenPipe();

  static constexpr size_t kBufferSize = 64 * 1024;

  std::string command_;
  pid_t child_ = -1;
  int input_ = -1;  // the command's standard input
  Said output_;     // its standard output
  Said errors_;     // its standard error
  std::string buffered_;
  bool brokenPipeIgnored_ = false;
  struct sigaction previousBrokenPipe_ {};
};

}  // namespace qx
