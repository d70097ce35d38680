#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "printer/destination.h"

namespace qx {

// A destination written through a stdio stream of its own.
class FileDestination : public Destination {
 public:
  Status write(std::string_view bytes) override;
  // fclose, with what went wrong while the last buffered bytes went out.
  Status close() override;
  std::string name() const override { return path_; }
  std::string fullName() const override;

 protected:
  struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
  };
  using Stream = std::unique_ptr<std::FILE, Closer>;

  // A file that did not exist before: `stem` + `extension`, or the first
  // free name with "-1", "-2" ... between the two. Sets `path_` to it.
  Status createNewFile(const std::string& stem, std::string_view extension);
  // `path_` opened with fopen's `mode`.
  Status openPath(const char* mode);

  std::unique_ptr<char[]> buffer_;  // the stream's, so it outlives the stream
  Stream stream_;
  std::string path_;  // the file written to

 private:
  static constexpr size_t kWriteBlock = 64 * 1024;

  // Called once the stream is open, before its first write.
  void bufferInLargeBlocks();
  // Holds the file or device for this run alone until it is closed, so
  // that printouts of runs at the same time land whole, one after the
  // other. While another run holds it, says so and waits; a signal to stop
  // ends the wait.
  Status lockStream();
};

// A new file in `folder` per run, named after the program and the moment of
// the first line ("QX002-20261220-153012.txt"); "-1", "-2" ... are added
// rather than overwrite a file.
class NewFileDestination : public FileDestination {
 public:
  using Clock = std::function<std::time_t()>;
  NewFileDestination(std::string folder, std::string programName, Clock clock = systemClock(),
                     std::string extension = ".txt");
  Status open() override;
  // The file written to, or "" before the first line.
  const std::string& path() const { return path_; }
  static Clock systemClock();

 private:
  std::string folder_;
  std::string programName_;
  Clock clock_;
  std::string extension_;
};

// The file at `path` when there is none yet, else the same name with "-1",
// "-2" ... before its extension: never overwritten. A device or a pipe at
// `path` is written as it is.
class NewPathDestination : public FileDestination {
 public:
  explicit NewPathDestination(std::string path) : requested_(std::move(path)) {}
  Status open() override;
  // The file written to once it is open, the path asked for before.
  std::string name() const override { return path_.empty() ? requested_ : path_; }

 private:
  std::string requested_;
};

// A file or device, appended to; a file is created when missing.
class AppendDestination : public FileDestination {
 public:
  explicit AppendDestination(std::string path) { path_ = std::move(path); }
  Status open() override;
};

}  // namespace qx
