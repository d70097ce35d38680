#include "cli/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qx {

OutputFile::OutputFile() : stream_(stdout) {}

std::optional<OutputFile> OutputFile::open(const std::string& path, bool replace, std::string& reason) {
  // "x": the file must not exist yet, checked by the same call that creates it.
  std::FILE* file = std::fopen(path.c_str(), replace ? "wb" : "wbx");
  if (file == nullptr) {
    reason = errno == EEXIST ? "exists; add --force to replace it" : std::strerror(errno);
    return std::nullopt;
  }
  OutputFile output(file, path);
  // Large blocks, as on standard output; glibc takes the size only with the buffer.
  output.buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  std::setvbuf(file, output.buffer_.get(), _IOFBF, kWriteBlock);
  return output;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      stream_(other.stream_),
      name_(std::move(other.name_)),
      closed_(other.closed_) {
  other.closed_ = true;
}

OutputFile::~OutputFile() { (void)close(); }

bool OutputFile::isTerminal() const { return isatty(fileno(stream_)) == 1; }

void OutputFile::write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream_); }

Status OutputFile::close() {
  if (closed_) return Status::ok();
  closed_ = true;
  bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  if (!name_.empty()) written = std::fclose(stream_) == 0 && written;
  if (written) return Status::ok();
  return Status::failure(std::string(name_.empty() ? "standard output" : name_) + ": " +
                         std::strerror(errno));
}

}  // namespace qx
