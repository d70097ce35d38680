#pragma once

#include <signal.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "printer/printer.h"

namespace qx {

// Where a plain-text printout goes. Opened at the first line, so a program
// that prints nothing touches no file and starts no command.
class TextDestination {
 public:
  virtual ~TextDestination() = default;
  // The stream to write to, or nullptr with `reason` set.
  virtual std::FILE* open(std::string& reason) = 0;
  // Closes the stream `open` gave: "" or why the printout did not get through.
  virtual std::string close(std::FILE* stream) = 0;
  // The file or command, for messages.
  virtual std::string name() const = 0;
};

// The printout as plain text: each line ends with "\n", the form-feed line
// is "\f\n", tabs are blanks already and nothing is cut at 80 columns.
class TextPrinter : public Printer {
 public:
  explicit TextPrinter(std::unique_ptr<TextDestination> destination);
  ~TextPrinter() override;
  TextPrinter(const TextPrinter&) = delete;
  TextPrinter& operator=(const TextPrinter&) = delete;

  // Safe to call again; gives the same answer.
  std::string close() override;
  std::string failure() const override { return failure_; }
  const TextDestination& destination() const { return *destination_; }

 protected:
  void emit(std::string_view plain) override;
  void emitLineEnd() override;
  int column() const override { return column_; }

 private:
  void write(std::string_view text);
  void fail(std::string reason);

  std::unique_ptr<TextDestination> destination_;
  std::FILE* stream_ = nullptr;
  std::string failure_;
  int column_ = 1;
  bool closed_ = false;
};

// A file that did not exist before: `stem` + `extension`, or the first free
// name with "-1", "-2" ... between the two. Gives the stream and its `path`,
// or nullptr with `reason` set.
std::FILE* createNewFile(const std::string& stem, std::string_view extension, std::string& path,
                         std::string& reason);

// A new file in `folder` per run, named after the program and the moment of
// the first line ("QX002-20261220-153012.txt"); "-1", "-2" ... are added
// rather than overwrite a file.
class NewFileDestination : public TextDestination {
 public:
  using Clock = std::function<std::time_t()>;
  NewFileDestination(std::string folder, std::string programName, Clock clock = systemClock(),
                     std::string extension = ".txt");
  std::FILE* open(std::string& reason) override;
  std::string close(std::FILE* stream) override;
  std::string name() const override { return path_; }
  // The file written to, or "" before the first line.
  const std::string& path() const { return path_; }
  static Clock systemClock();

 private:
  std::string folder_;
  std::string programName_;
  Clock clock_;
  std::string extension_;
  std::string path_;
};

// The file at `path` when there is none yet, else the same name with "-1",
// "-2" ... before its extension: never overwritten. A device or a pipe at
// `path` is written as it is.
class NewPathDestination : public TextDestination {
 public:
  explicit NewPathDestination(std::string path) : requested_(std::move(path)) {}
  std::FILE* open(std::string& reason) override;
  std::string close(std::FILE* stream) override;
  // The file written to once it is open, the path asked for before.
  std::string name() const override { return path_.empty() ? requested_ : path_; }

 private:
  std::string requested_;
  std::string path_;
};

// A file or device, appended to; a file is created when missing.
class AppendDestination : public TextDestination {
 public:
  explicit AppendDestination(std::string path) : path_(std::move(path)) {}
  std::FILE* open(std::string& reason) override;
  std::string close(std::FILE* stream) override;
  std::string name() const override { return path_; }

 private:
  std::string path_;
};

// The standard input of a shell command ("lp -d office"). A command that
// exits with an error fails the printout. While it runs, a command that
// stops reading makes writes fail instead of ending the program.
class CommandDestination : public TextDestination {
 public:
  explicit CommandDestination(std::string command) : command_(std::move(command)) {}
  ~CommandDestination() override;
  std::FILE* open(std::string& reason) override;
  std::string close(std::FILE* stream) override;
  std::string name() const override { return "|" + command_; }

 private:
  void restoreBrokenPipe();

  std::string command_;
  bool brokenPipeIgnored_ = false;
  struct sigaction previousBrokenPipe_ {};
};

}  // namespace qx
