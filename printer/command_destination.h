#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "printer/destination.h"

namespace qx {

// The standard input of a shell command ("lp -d office"). A command that
// exits with an error fails the printout, with its status and the first line
// it wrote to its standard error; that output is kept off the screen. While
// it runs, a command that stops reading makes writes fail instead of ending
// the program.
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

 private:
  // Sends `bytes` while taking in the command's error output, so that
  // neither side waits for the other.
  Status send(std::string_view bytes);
  // Whatever error output is there now, without waiting; false at its end.
  bool takeErrorOutput();
  // Closes the command's input, reads its error output to the end and
  // waits for it: ok, or what it exited with.
  Status finishCommand();
  void restoreBrokenPipe();

  static constexpr size_t kBufferSize = 64 * 1024;

  std::string command_;
  pid_t child_ = -1;
  int input_ = -1;        // the command's standard input
  int errorOutput_ = -1;  // its standard error
  std::string buffered_;
  std::string firstErrorLine_;
  bool errorLineComplete_ = false;
  bool brokenPipeIgnored_ = false;
  struct sigaction previousBrokenPipe_ {};
};

}  // namespace qx
