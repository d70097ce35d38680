#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printer/destination.h"
#include "status/status.h"

namespace qx {

// Where the command writes: its standard output, or a file it opened and
// closes. A file is created; an existing one is replaced only when asked.
class OutputFile {
 public:
  // Standard output.
  OutputFile();
  // `path` created, or replaced when `replace` is set; the reason when not.
  static std::optional<OutputFile> open(const std::string& path, bool replace, std::string& reason);
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;

  bool isTerminal() const;
  void write(std::string_view bytes);
  // Flushes, and closes a file; whether every byte got out.
  Status close();

 private:
  explicit OutputFile(std::FILE* file, std::string name) : stream_(file), name_(std::move(name)) {}

  static constexpr size_t kWriteBlock = 64 * 1024;

  std::unique_ptr<char[]> buffer_;  // a file's stream buffer
  std::FILE* stream_;
  std::string name_;  // "" for standard output
  bool closed_ = false;
};

// A printer's destination over an output the command holds open: opening
// and closing it leave the output as it is, so several printouts follow one
// another in it.
class OutputDestination : public Destination {
 public:
  explicit OutputDestination(OutputFile& output) : output_(output) {}
  Status open() override { return Status::ok(); }
  Status write(std::string_view bytes) override {
    output_.write(bytes);
    return Status::ok();
  }
  Status close() override { return Status::ok(); }
  std::string name() const override { return "output"; }

 private:
  OutputFile& output_;
};

}  // namespace qx
