/*
 * Drives a real TerminalConsole through file descriptors and checks the keys it returns, the input
 * it leaves unread and the text it writes. The fixture plays both sides in one thread: bytes go
 * into the keyboard pipe before the console reads, and what the console sent is drained from the
 * screen pipe afterwards. A regular file stands in for the keyboard where reading ahead works
 * through the file position. Stop and continue need a pseudo-terminal and a forked child, since a
 * stop in this process would stop the test run itself.
 */
#include "console/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qx {
namespace {

// A console whose keyboard and screen are pipes, as when keystrokes come
// from a script and the output goes to a log.
class PipedConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(screen_), 0);
    // The console keeps the write end open, so a blocking read in output() would hang once the
    // pipe is empty; this way it fails and ends the loop.
    fcntl(screen_[0], F_SETFL, O_NONBLOCK);
    console_ = std::make_unique<TerminalConsole>(keys_[0], screen_[1]);
  }

  void TearDown() override {
    // The console goes first: its destructor calls restore(), which may still write to screen_[1].
    console_.reset();
    for (int fd : {keys_[0], keys_[1], screen_[0], screen_[1]}) {
      if (fd >= 0) close(fd);
    }
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void endInput() {
    // With the only write end closed, the console reads end of input after the bytes already in
    // the pipe. The -1 keeps TearDown() from closing the number again.
    close(keys_[1]);
    keys_[1] = -1;
  }

  // What is still in the keyboard pipe, untouched by the console.
  std::string leftInPipe() {
    // keys_[0] blocks, so without the end of input the loop below would wait forever after the
    // last byte. type() cannot be used after this.
    endInput();
    std::string rest;
    char byte;
    while (read(keys_[0], &byte, 1) == 1) rest += byte;
    return rest;
  }

  // Drains the pipe, so a later call returns only what was sent since this one.
  std::string output() {
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = read(screen_[0], buffer, sizeof buffer)) > 0) text.append(buffer, count);
    return text;
  }

  // Index 0 is the read end and 1 the write end; -1 marks an end that is not open.
  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
  std::unique_ptr<TerminalConsole> console_;
};

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST_F(PipedConsoleTest, EachKeyPressIsOneKeyWhateverItsLength) {
  const std::vector<KeyCase> cases = {
      {"letter", "a", {"a"}},
      {"up arrow", "\x1b[A", {"\x1b[A"}},
      {"ctrl right arrow", "\x1b[1;5C", {"\x1b[1;5C"}},
      {"function key F5", "\x1b[15~", {"\x1b[15~"}},
      {"SS3 function key F1", "\x1bOP", {"\x1bOP"}},
      {"Linux console F1", "\x1b[[A", {"\x1b[[A"}},
      {"alt x", "\x1bx", {"\x1bx"}},
      {"alt up arrow", "\x1b\x1b[A", {"\x1b\x1b[A"}},
      {"two-byte character", "\xc3\xa9", {"\xc3\xa9"}},
      {"three-byte character", "\xe2\x82\xac", {"\xe2\x82\xac"}},
      {"four-byte character", "\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}},
      {"broken character", "\xc3" "a", {"\xc3", "a"}},
      {"enter", "\r", {"\r"}},
      {"line feed reads as enter", "\n", {"\r"}},
      {"CR LF is one enter", "\r\n", {"\r"}},
      {"two enters", "\r\r", {"\r", "\r"}},
      {"two line feeds", "\n\n", {"\r", "\r"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailing "z" shows where the key stopped: a key that took too much would swallow it, and
    // one that took too little would leave its own bytes in front.
    type(c.bytes + "z");
    for (const std::string& key : c.keys) EXPECT_EQ(console_->readKey(), key);
    EXPECT_EQ(console_->readKey(), "z");
  }
}

TEST_F(PipedConsoleTest, LoneEscapeIsAKeyOnceNothingFollows) {
  type("\x1b");
  EXPECT_EQ(console_->readKey(), "\x1b");
  // Typed only after the first key is returned; sent together, the two bytes would read as Alt
  // with q.
  type("q");
  EXPECT_EQ(console_->readKey(), "q");
}

TEST_F(PipedConsoleTest, LineEndsAtCarriageReturnLineFeedOrBoth) {
  type("12\r34\n56\r\n78\r");
  EXPECT_EQ(console_->readLine(), "12");
  EXPECT_EQ(console_->readLine(), "34");
  EXPECT_EQ(console_->readLine(), "56");
  EXPECT_EQ(console_->readLine(), "78");
  // The LF of a CR LF that arrives late is still part of the same Enter.
  type("\nY");
  // The pipe was empty after the last CR, so the look ahead found nothing and skipLineFeed_ stayed
  // set; the next read drops the LF and goes on to Y.
  EXPECT_EQ(console_->readKey(), "Y");
}

TEST_F(PipedConsoleTest, BytesAfterTheKeyStayForTheNextProgram) {
  type("E100000\r");
  EXPECT_EQ(console_->readKey(), "E");
  EXPECT_EQ(leftInPipe(), "100000\r");
}

TEST_F(PipedConsoleTest, LookingForTheLineFeedTakesNothingElse) {
  type("12\rX");
  // After the CR the console looks at X through tee, which copies it without taking it out of the
  // pipe.
  EXPECT_EQ(console_->readLine(), "12");
  EXPECT_EQ(leftInPipe(), "X");
}

TEST_F(PipedConsoleTest, LineFeedOfCarriageReturnLineFeedIsTakenAtOnce) {
  type("\r\nX");
  EXPECT_EQ(console_->readKey(), "\r");
  EXPECT_EQ(leftInPipe(), "X");
}

TEST_F(PipedConsoleTest, EndOfInputEndsAKeyOrALine) {
  type("12");
  endInput();
  EXPECT_THROW(console_->readLine(), InputEnded);
  EXPECT_THROW(console_->readKey(), InputEnded);
}

TEST_F(PipedConsoleTest, PlainTextWrapsAtEightyColumnsWithoutEscapeSequences) {
  console_->beginProgram();
  console_->clear();
  console_->printLine(std::string(80, 'a'));
  console_->print(std::string(85, 'b'));
  console_->reverseVideo();
  console_->beep();
  console_->normalVideo();
  console_->showCursor();
  console_->moveCursor(3, 1);
  console_->clear();
  console_->print("\tX");
  console_->clear();
  console_->restore();
  // The 80 a's get one line end, not two, because a full row wraps only when another character
  // comes. The 85 b's split into 80 and 5, moveCursor() ends that row, and the clear after it adds
  // nothing as no line is started. The tab becomes 8 spaces.
  EXPECT_EQ(output(), std::string(80, 'a') + "\n" + std::string(80, 'b') + "\nbbbbb\n        X\n");
}

TEST_F(PipedConsoleTest, BackspaceFromAScriptRemovesFromTheReply) {
  type("1x\x7f" "2\r");
  EXPECT_EQ(console_->askText("NAME"), "12");
}

// One write per screen update: what is printed waits for the next key read
// (or restore()), so the screen never shows half a page while the program
// waits.
TEST_F(PipedConsoleTest, OutputIsHeldUntilTheNextKeyIsRead) {
  console_->printLine("AMORTIZATION SCHEDULE");
  console_->print("Press RETURN to continue ");
  EXPECT_EQ(output(), "");
  type("\r");
  EXPECT_EQ(console_->readKey(), "\r");
  EXPECT_EQ(output(), "AMORTIZATION SCHEDULE\nPress RETURN to continue ");
  // More than the buffer holds goes out as it fills, nothing lost.
  const std::string page(40000, 'p');
  // Nobody reads the pipe until restore() returns, so all 40501 bytes, line ends included, must
  // fit in it; Linux gives a pipe 65536 by default.
  console_->print(page);
  console_->restore();
  // The first row already holds the 25 columns of the prompt.
  std::string rows = std::string(55, 'p') + "\n";
  // 40000 - 55 leaves 39945 characters: 499 full rows of 80 and a last one of 25, whose line end
  // comes from restore().
  for (int row = 0; row < 499; ++row) rows += std::string(80, 'p') + "\n";
  rows += std::string(25, 'p') + "\n";
  EXPECT_EQ(output(), rows);
}

TEST(FileConsoleTest, LineFeedAfterEnterIsTakenAndTheRestLeftInTheFile) {
  char path[] = "/tmp/quorvalex-keys-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string keys = "12\r\nX";
  ASSERT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  lseek(fd, 0, SEEK_SET);
  int null = open("/dev/null", O_WRONLY);
  {
    TerminalConsole console(fd, null);
    EXPECT_EQ(console.readLine(), "12");
  }
  char rest[8] = {};
  // Asks for 8 bytes and gets 1: the LF was taken, while looking at it with pread did not move the
  // shared file position.
  EXPECT_EQ(read(fd, rest, sizeof rest), 1);
  EXPECT_STREQ(rest, "X");
  close(null);
  close(fd);
  unlink(path);
}

// Everything the terminal's other side has sent within `patience`, until
// `enough` holds for it.
template <typename Enough>
std::string readUntil(int master, std::string text, Enough enough, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!enough(text) && std::chrono::steady_clock::now() < deadline) {
    // Short waits of 20 ms let the loop look at the deadline again when nothing arrives.
    pollfd request{master, POLLIN, 0};
    if (poll(&request, 1, 20) != 1) continue;
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<size_t>(count));
  }
  return text;
}

size_t timesShown(const std::string& text, const std::string& what) {
  size_t times = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++times;
  return times;
}

// Ctrl-Z and `fg` after the console has looked whether it went on, before
// it waits for a key: the screen must come back without a key.
TEST(TerminalConsoleResume, StoppedAndContinuedJustBeforeTheWaitRepaintsAtOnce) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The terminal is the child's own, so that it is in the foreground there.
    close(master);
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY.
    // onContinue() sets the resumed flag only if the child's process group is in the foreground
    // there.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    setenv("TERM", "xterm", 1);
    {
      TerminalConsole console(slave, slave);
      console.print("THE SCREEN TO COME BACK");
      TerminalConsole::beforeKeyWait = [] {
        // The hook runs again when SIGCONT interrupts the wait; without the flag the child would
        // stop a second time.
        static bool stopped = false;
        if (!stopped) raise(SIGTSTP);
        stopped = true;
      };
      console.readKey();
    }
    // Skips the exit handlers and buffered output inherited from the test runner; the console has
    // already been destroyed by the end of its block.
    _exit(0);
  }
  close(slave);
  int status = 0;
  // WUNTRACED reports the stop as well as an exit, so SIGCONT is not sent before the child has
  // really stopped.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  // The condition never holds, so this reads for the full 100 ms and empties the terminal; a text
  // found after SIGCONT must then come from the repaint.
  const std::string beforeStop = readUntil(
      master, "", [](const std::string&) { return false; }, std::chrono::milliseconds(100));
  ASSERT_EQ(timesShown(beforeStop, "THE SCREEN TO COME BACK"), 1u) << beforeStop;
  kill(child, SIGCONT);
  const std::string afterContinue = readUntil(
      master, "", [](const std::string& text) { return timesShown(text, "THE SCREEN TO COME BACK") > 0; },
      std::chrono::seconds(5));
  EXPECT_EQ(timesShown(afterContinue, "THE SCREEN TO COME BACK"), 1u) << "no repaint before a key";
  // The child is still waiting in readKey(); this key lets it finish and exit with 0.
  ASSERT_EQ(write(master, "x", 1), 1);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(master);
}

}  // namespace
}  // namespace qx
