#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/byte_output.h"
#include "status/result.h"
#include "status/status.h"

namespace qx {

// Where the command writes: its standard output, or a file it opened and
// closes. A file is whole or not there: the bytes go to a new file in the
// same folder, which takes the file's name only once all of them are
// written and flushed, so an interrupted or failed run leaves the file as
// it was. Where the file system allows it the new file has no name until
// then (O_TMPFILE), so not even a kill leaves it behind; elsewhere it is a
// hidden temporary file renamed at the end. A symbolic link is followed:
// the file it points to is the one replaced (or created, for a link to
// nothing), and the link stays. A device, a FIFO or a name under /dev/ or
// /proc/ (/dev/stdout) is written to as it is, with no new file and no
// --force.
class OutputFile : public ByteOutput {
 public:
  // Standard output.
  OutputFile();

  // Why a file was not opened: `refused` when the name itself is refused (a
  // folder, an existing file without `replace`), `signal` when a signal to
  // stop came while it was awaited, else the system said no.
  struct Refusal {
    std::string reason;
    bool refused = false;
    int signal = 0;
  };
  // The signal to stop on, taken (the caller acts on it), or 0.
  using StopSignal = int (*)();
  // Opens a new file without a name in `folder` (open(2) with O_TMPFILE);
  // -1 with errno where it cannot, and the named way is taken instead.
  using UnnamedFileOpen = int (*)(const char* folder, mode_t mode);
  static int openUnnamedFile(const char* folder, mode_t mode);

  // "-" is standard output. `path` created, or replaced when `replace` is
  // set; or why not. A FIFO is opened once a reader has it open; until
  // then `stopSignal` is asked every few milliseconds, and a signal it
  // gives ends the wait, with nothing written.
  static Result<OutputFile, Refusal> open(const std::string& path, bool replace,
                                          StopSignal stopSignal = [] { return 0; },
                                          UnnamedFileOpen openUnnamed = &openUnnamedFile);
  // Abandons a file not closed: its new file is let go.
  ~OutputFile() override;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;

  bool isTerminal() const;
  // After the first failed write nothing more is written.
  void write(std::string_view bytes) override;
  bool failed() const override { return writeError_ != 0; }
  // Flushes, and puts a file in place; whether every byte got out, with the
  // system's reason when not (the new file is then let go).
  Status close() override;
  // Lets the new file go: the file stays as it was. Standard output and
  // devices are only flushed.
  void abandon();
  // "-o NAME" or "standard output", for messages.
  std::string name() const override;
  // True when a new file stands in for the file until close().
  bool replacesAtClose() const { return unnamed_ || !temporary_.empty(); }
  // True when that new file has no name (O_TMPFILE).
  bool writesUnnamed() const { return unnamed_; }

 private:
  OutputFile(std::FILE* file, std::string path) : stream_(file), path_(std::move(path)) {}
  static OutputFile inLargeBlocks(OutputFile output);
  static Result<OutputFile, Refusal> openNew(const std::string& path, const std::string& target, const mode_t mode,
                                             bool replace, UnnamedFileOpen openUnnamed);
  Status failure(int error);
  Status putInPlace();
  Status renameInPlace();

  static constexpr size_t kWriteBlock = 64 * 1024;

  std::unique_ptr<char[]> buffer_;  // a file's stream buffer
  std::FILE* stream_;
  std::string path_;       // "" for standard output
  std::string target_;     // the file put in place: `path_`, its links followed
  std::string temporary_;  // the named new file, until renamed
  bool unnamed_ = false;   // the new file has no name until it is linked in
  bool replace_ = false;
  bool closed_ = false;
  int writeError_ = 0;
};

}  // namespace qx
