#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "console/terminal_console.h"

namespace qx {
namespace {

// A screen that counts the write() calls it gets: a packet socket keeps
// each write as one message.
class CountingScreen {
 public:
  CountingScreen() {
    socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_);
    reader_ = std::thread([this] {
      char buffer[65536];
      while (recv(ends_[0], buffer, sizeof buffer, 0) > 0) ++writes_;
    });
  }
  ~CountingScreen() {
    finish();
    close(ends_[0]);
    close(ends_[1]);
  }
  int fd() const { return ends_[1]; }
  // Every write so far, once the reader has taken them all.
  long finish() {
    if (reader_.joinable()) {
      shutdown(ends_[1], SHUT_WR);
      reader_.join();
    }
    return writes_;
  }

 private:
  int ends_[2] = {-1, -1};
  std::atomic<long> writes_{0};
  std::thread reader_;
};

// One schedule page as QX001 writes it: a cleared screen, 22 rows of
// figures set by tabs and columns, the prompt, then the key read.
void BM_SchedulePage(benchmark::State& state) {
  int keys[2];
  if (pipe(keys) != 0) state.SkipWithError("pipe");
  long pages = 0;
  CountingScreen screen;
  {
    TerminalConsole console(keys[0], screen.fd());
    for (auto _ : state) {
      if (write(keys[1], "P", 1) != 1) state.SkipWithError("key");
      console.clear();
      for (int row = 1; row <= 22; ++row) {
        console.print(std::to_string(row));
        console.tabTo(9);
        console.print("$1,008.50");
        console.tabTo(25);
        console.print("$999.33\t$9.17");
        console.tabTo(57);
        console.printLine("$99,990.83");
      }
      console.print("               Type P to proceed, type S to end schedule.");
      benchmark::DoNotOptimize(console.readKey());
      ++pages;
    }
  }
  state.counters["writes_per_page"] =
      benchmark::Counter(static_cast<double>(screen.finish()) / static_cast<double>(pages));
  close(keys[0]);
  close(keys[1]);
  state.SetItemsProcessed(pages);
}
BENCHMARK(BM_SchedulePage);

}  // namespace
}  // namespace qx
