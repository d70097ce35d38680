#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/byte_output.h"
#include "status/status.h"

namespace qx {

// Where the command writes: its standard output, or a file it opened and
// closes. A file is whole or not there: the bytes go to a temporary file in
// the same folder, renamed over the file only once all of them are written
// and flushed, so an interrupted or failed run leaves the file as it was.
// A device, a FIFO or a name under /dev/ or /proc/ (/dev/stdout) is written
// to as it is, with no temporary file and no --force.
class OutputFile : public ByteOutput {
 public:
  // Standard output.
  OutputFile();

  // Why a file was not opened: `refused` when the name itself is refused (a
  // folder, an existing file without `replace`), else the system said no.
  struct Refusal {
    std::string reason;
    bool refused = false;
  };
  // "-" is standard output. `path` created, or replaced when `replace` is
  // set; the refusal when not.
  static std::optional<OutputFile> open(const std::string& path, bool replace, Refusal& refusal);
  // Abandons a file not closed: its temporary file is removed.
  ~OutputFile() override;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;

  bool isTerminal() const;
  // After the first failed write nothing more is written.
  void write(std::string_view bytes) override;
  bool failed() const override { return writeError_ != 0; }
  // Flushes, and puts a file in place; whether every byte got out, with the
  // system's reason when not (the temporary file is then removed).
  Status close() override;
  // Removes the temporary file: the file stays as it was. Standard output
  // and devices are only flushed.
  void abandon();
  // "-o NAME" or "standard output", for messages.
  std::string name() const override;
  // True when a temporary file stands in for the file until close().
  bool replacesAtClose() const { return !temporary_.empty(); }

 private:
  OutputFile(std::FILE* file, std::string path, std::string temporary, bool replace)
      : stream_(file), path_(std::move(path)), temporary_(std::move(temporary)), replace_(replace) {}
  static OutputFile inLargeBlocks(OutputFile output);
  Status failure(int error);
  Status putInPlace();

  static constexpr size_t kWriteBlock = 64 * 1024;

  std::unique_ptr<char[]> buffer_;  // a file's stream buffer
  std::FILE* stream_;
  std::string path_;       // "" for standard output
  std::string temporary_;  // "" when written in place
  bool replace_ = false;
  bool closed_ = false;
  int writeError_ = 0;
};

}  // namespace qx
