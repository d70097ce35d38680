#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/scratch_folder.h"
#include "text/columns.h"

struct VTerm;
struct VTermScreen;

namespace qx::e2e {

using namespace std::chrono_literals;

constexpr int kScreenRows = kRows;
constexpr int kScreenColumns = kColumns;
constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

// The full path of program `name` ("QX000") in the build's bin folder.
std::string programPath(std::string_view name);

// Sets an environment variable for the programs a test starts, and puts
// back what was there.
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedSetting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What the screen's callbacks record.
struct ScreenEvents {
  bool cursorVisible = true;
  int bells = 0;
};

// An emulated terminal screen (libvterm) that a program's output is fed to.
// Rows and columns count from 1.
class TerminalScreen {
 public:
  explicit TerminalScreen(int rows = kScreenRows, int columns = kScreenColumns);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(std::string_view bytes);

  // Row `row`, trailing blanks removed.
  std::string row(int row) const;
  // Every row, trailing empty rows removed.
  std::vector<std::string> rows() const;
  // True when `text` stands on one of the rows.
  bool shows(std::string_view text) const;
  // The numbered rows, for failure messages.
  std::string dump() const;

  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return events_.cursorVisible; }
  bool isReverse(int row, int column) const;
  // '#' for a reverse cell, ' ' for a normal one, trailing blanks removed.
  std::string reverseMask(int row) const;
  int bells() const { return events_.bells; }

 private:
  int rows_;
  int columns_;
  VTerm* terminal_;
  VTermScreen* screen_;
  ScreenEvents events_;
};

// The pseudo-terminal a program gets: its size and the TERM it is told,
// whatever the test's own environment holds ("" leaves TERM out).
struct PtyTerminal {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  std::string term = "xterm";
};

// A program running in a pseudo-terminal of its own (80x25 unless told
// otherwise), as from a shell: it is the session leader, its terminal the
// controlling one. The output is read only inside the wait calls.
class PtySession {
 public:
  // `command` is the executable and its arguments; the program starts in
  // `workingDirectory` (the test's own when empty).
  explicit PtySession(std::vector<std::string> command, std::string workingDirectory = "",
                      PtyTerminal terminal = {});
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types `bytes` at the keyboard.
  void send(std::string_view bytes);
  // Hangs up: closes the terminal's master side.
  void hangUp();
  void signal(int number);
  // Gives the terminal a new size, as a terminal window does (SIGWINCH).
  void resize(int rows, int columns);
  // True once the program has stopped (Ctrl-Z) and not gone on yet.
  bool stopped() const;
  // Writes over the emulated screen as the shell would while the program
  // is stopped.
  void scribble(std::string_view bytes) { screen_.feed(bytes); }
  // Every byte the program has written so far.
  const std::string& output() const { return output_; }

  // Reads output until `done` holds for the screen, the program's terminal
  // closes or the time is up; gives `done` at that moment.
  bool waitUntil(const std::function<bool(const TerminalScreen&)>& done,
                 std::chrono::milliseconds timeout = kDefaultTimeout);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Row `row` reads exactly `text` (trailing blanks aside).
  bool waitForRow(int row, std::string_view text,
                  std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads output until none comes for `quiet`.
  void settle(std::chrono::milliseconds quiet = 300ms);
  // Reads all output to the end; the exit status (128 + signal when a
  // signal ended it), or nothing when the program still runs after `timeout`.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  bool running();
  // The file name of the executable the process runs now ("QX005" after the
  // menu has handed over to it), or "" once it has ended.
  std::string runningProgram() const;

  const TerminalScreen& screen() const { return screen_; }
  // The terminal's modes now (echo, canonical input ...).
  termios terminalModes() const;

 private:
  // One read of whatever output is there within `timeout`; false once the
  // terminal has closed.
  bool readOutput(std::chrono::milliseconds timeout);
  bool reap(bool block);

  TerminalScreen screen_;
  std::string output_;
  int master_ = -1;
  pid_t child_ = -1;
  bool outputEnded_ = false;
  std::optional<int> exitStatus_;
};

}  // namespace qx::e2e
