#pragma once

#include <string>
#include <vector>

namespace qx {

// A fresh folder under /tmp, removed with everything in it at the end: a
// working folder for printouts and the suite's state.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names of the files in it, sorted.
  std::vector<std::string> files() const;

 private:
  std::string path_;
};

// The whole file, bytes as they are; "" when it cannot be read.
std::string contentsOf(const std::string& path);
// The lines of `text` without their "\n"; a last line without one is left out.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace qx
