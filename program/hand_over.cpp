#include "program/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qx {

std::filesystem::path executablePath(int argc, char** argv) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self;
  return argc > 0 && argv[0] != nullptr ? argv[0] : "";
}

std::string handOver(const std::filesystem::path& self, const std::string& target) {
  std::string path = (self.parent_path() / target).string();
  char* arguments[] = {path.data(), nullptr};
  // Without a folder (started through PATH, no /proc) look it up the same way.
  if (self.has_parent_path()) {
    execv(path.c_str(), arguments);
  } else {
    execvp(path.c_str(), arguments);
  }
  return "cannot start " + target + " (" + path + "): " + std::strerror(errno);
}

}  // namespace qx
