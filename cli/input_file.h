#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

namespace qx {

// An input file of the command, or standard input for "-", open for
// reading; `stream` is null when it cannot be opened, with the system's
// reason in `error`. A file it opened it closes; standard input it leaves open.
struct InputFile {
  std::FILE* stream = nullptr;
  bool owned = false;
  int error = 0;
  explicit InputFile(const std::string& path)
      : stream(path == "-" ? stdin : std::fopen(path.c_str(), "rb")), owned(path != "-"), error(errno) {}
  ~InputFile() {
    if (owned && stream != nullptr) std::fclose(stream);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
};

}  // namespace qx
