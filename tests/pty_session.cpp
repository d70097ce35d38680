/*
 * Runs a program on a pseudo-terminal and mirrors its output into a libvterm screen, so a test can
 * ask what a user would see. The wait calls loop over readOutput, which feeds each chunk to the
 * emulator and keeps the raw bytes too, until a condition holds, time runs out or the terminal
 * closes; between waits the program's output is not taken in. Two latches steer the rest: the
 * output having ended, and the exit status, set once when the child is reaped, after which its pid
 * is no longer signalled.
 */
#include "tests/pty_session.h"

#include "text/utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace qx::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Returning 1 accepts the property; on 0 libvterm would refuse to store the change. `user` is the
// events_ passed at registration.
int onTerminalProperty(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE) static_cast<ScreenEvents*>(user)->cursorVisible = value->boolean;
  return 1;
}

int onBell(void* user) {
  ++static_cast<ScreenEvents*>(user)->bells;
  return 1;
}

// Static because libvterm keeps the pointer, not a copy. Callbacks left null are skipped.
const VTermScreenCallbacks kCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = onTerminalProperty;
  callbacks.bell = onBell;
  return callbacks;
}();

// On an all-blank text the search gives npos, which wraps to 0 when 1 is added, so everything is
// erased.
void trimRight(std::string& text) { text.erase(text.find_last_not_of(' ') + 1); }

// Clamped at zero because poll takes a negative timeout as waiting for ever.
std::chrono::milliseconds left(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

}  // namespace

std::string programPath(std::string_view name) {
  return std::string(QUORVALEX_BIN_DIR) + "/" + std::string(name);
}

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows), columns_(columns), terminal_(vterm_new(rows, columns)) {
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  // Registered before the reset, so that the cursor state it announces already reaches events_.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &events_);
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(terminal_); }

void TerminalScreen::feed(std::string_view bytes) {
  vterm_input_write(terminal_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string TerminalScreen::row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    // The right half of a wide character has no text of its own.
    if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;
    // A cell never written to holds no character; a blank in its place keeps later columns
    // aligned.
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) appendUtf8(text, cell.chars[i]);
  }
  trimRight(text);
  return text;
}

std::vector<std::string> TerminalScreen::rows() const {
  std::vector<std::string> all;
  for (int r = 1; r <= rows_; ++r) all.push_back(row(r));
  while (!all.empty() && all.back().empty()) all.pop_back();
  return all;
}

bool TerminalScreen::shows(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string TerminalScreen::dump() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) {
    text += (r < 10 ? " " : "") + std::to_string(r) + "|" + row(r) + "\n";
  }
  text += "cursor at " + std::to_string(cursorRow()) + "," + std::to_string(cursorColumn()) +
          (cursorVisible() ? ", visible\n" : ", hidden\n");
  return text;
}

int TerminalScreen::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.row + 1;
}

int TerminalScreen::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.col + 1;
}

bool TerminalScreen::isReverse(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.reverse != 0;
}

std::string TerminalScreen::reverseMask(int row) const {
  std::string mask;
  for (int column = 1; column <= columns_; ++column) mask += isReverse(row, column) ? '#' : ' ';
  trimRight(mask);
  return mask;
}

PtySession::PtySession(std::vector<std::string> command, std::string workingDirectory, PtyTerminal terminal)
    : screen_(terminal.rows, terminal.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(terminal.rows);
  size.ws_col = static_cast<unsigned short>(terminal.columns);
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  // The environment is made here: after the fork only async-signal-safe calls.
  std::vector<std::string> settings;
  for (char** setting = environ; *setting != nullptr; ++setting) {
    if (std::string_view(*setting).substr(0, 5) != "TERM=") settings.emplace_back(*setting);
  }
  if (!terminal.term.empty()) settings.push_back("TERM=" + terminal.term);
  std::vector<char*> environment;
  // Pointers are taken once `settings` is complete, since growing it could move the strings.
  for (std::string& setting : settings) environment.push_back(setting.data());
  environment.push_back(nullptr);
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
  if (child_ == 0) {
    // Only async-signal-safe calls from here: the test process may hold locks.
    sigset_t none;
    // A blocked-signal mask survives both fork and exec, so signals blocked in the test would stay
    // blocked in the program.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // 126 and 127 follow the shell's custom for a command that could not be run; waitForExit hands
    // them to the test.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    execve(arguments[0], arguments.data(), environment.data());
    _exit(127);
  }
  // Otherwise a program started by a later session would inherit this master and keep the terminal
  // open after hangUp.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
  if (!exitStatus_) {
    // Until it is reaped the pid stays reserved, so the kill cannot hit another process, even if
    // the program has already ended.
    kill(child_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void PtySession::hangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  outputEnded_ = true;
}

void PtySession::signal(int number) {
  if (!exitStatus_) kill(child_, number);
}

// True means the terminal is still open, not that anything was read: a timeout or an interrupted
// call gives true as well.
bool PtySession::readOutput(std::chrono::milliseconds timeout) {
  if (outputEnded_) return false;
  pollfd request{master_, POLLIN, 0};
  int ready = poll(&request, 1, static_cast<int>(timeout.count()));
  if (ready < 0 && errno == EINTR) return true;
  if (ready == 0) return true;
  char buffer[4096];
  ssize_t count = read(master_, buffer, sizeof buffer);
  if (count < 0 && errno == EINTR) return true;
  // EIO: every holder of the terminal's slave side has closed it.
  if (count <= 0) {
    outputEnded_ = true;
    return false;
  }
  screen_.feed(std::string_view(buffer, static_cast<size_t>(count)));
  output_.append(buffer, static_cast<size_t>(count));
  return true;
}

bool PtySession::waitUntil(const std::function<bool(const TerminalScreen&)>& done,
                           std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Tested before the first read, so text already standing on the screen satisfies the wait at
  // once.
  while (!done(screen_)) {
    std::chrono::milliseconds remaining = left(deadline);
    if (remaining.count() == 0 || !readOutput(remaining)) return done(screen_);
  }
  return true;
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([text](const TerminalScreen& screen) { return screen.shows(text); }, timeout);
}

bool PtySession::waitForRow(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([row, text](const TerminalScreen& screen) { return screen.row(row) == text; },
                   timeout);
}

void PtySession::settle(std::chrono::milliseconds quiet) {
  while (!outputEnded_) {
    pollfd request{master_, POLLIN, 0};
    // Polls here because readOutput does not tell silence from output. Each read starts the quiet
    // span anew.
    if (poll(&request, 1, static_cast<int>(quiet.count())) == 0) return;
    if (!readOutput(0ms)) return;
  }
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Drains first: a program blocked on a full terminal buffer could not exit. The output may end
  // shortly before the process does, hence the separate polling for its status.
  while (readOutput(left(deadline)) && left(deadline).count() > 0) {
  }
  while (!reap(false) && left(deadline).count() > 0) std::this_thread::sleep_for(10ms);
  return exitStatus_;
}

bool PtySession::running() { return !reap(false); }

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::stopped() const {
  if (exitStatus_) return false;
  std::ifstream stat("/proc/" + std::to_string(child_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // pid (name) state ...: the name may hold blanks, the state follows its ')'.
  size_t close = line.rfind(')');
  // In "42 (QX000) T 7" the ')' is at index 9 and the state at 11.
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

// An exec keeps the pid but changes this link, which is how a handover shows. For an ended but
// unreaped child the link cannot be read, giving "".
std::string PtySession::runningProgram() const {
  if (exitStatus_) return "";
  std::error_code error;
  std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/" + std::to_string(child_) + "/exe", error);
  return error ? "" : exe.filename().string();
}

// The one place that sets exitStatus_. Without WUNTRACED waitpid reports only an ended child, so a
// stopped one still counts as running; with WNOHANG it gives 0 for that.
bool PtySession::reap(bool block) {
  if (exitStatus_) return true;
  int status = 0;
  pid_t pid;
  do {
    pid = waitpid(child_, &status, block ? 0 : WNOHANG);
  } while (pid < 0 && errno == EINTR);
  if (pid != child_) return false;
  // SIGKILL, number 9, gives 137; a plain exit gives its own code.
  exitStatus_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return true;
}

termios PtySession::terminalModes() const {
  termios modes{};
  if (master_ < 0 || tcgetattr(master_, &modes) != 0) {
    throw std::system_error(errno, std::generic_category(), "tcgetattr");
  }
  return modes;
}

}  // namespace qx::e2e
