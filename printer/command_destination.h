#pragma once

#include <signal.h>

#include <cstdio>
#include <string>

#include "printer/destination.h"

namespace qx {

// The standard input of a shell command ("lp -d office"). A command that
// exits with an error fails the printout. While it runs, a command that
// stops reading makes writes fail instead of ending the program.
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
  void restoreBrokenPipe();

  std::string command_;
  std::FILE* pipe_ = nullptr;
  bool brokenPipeIgnored_ = false;
  struct sigaction previousBrokenPipe_ {};
};

}  // namespace qx
