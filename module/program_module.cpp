/*
 * Resolves an entry point in a library beside the real executable.
 */
#include "module/program_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace qx {

Result<void*, std::string> moduleEntry(const char* file, const char* entry) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string("no /proc/self/exe");
  const std::string path = (self.parent_path() / file).string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* address = library != nullptr ? dlsym(library, entry) : nullptr;
  if (address == nullptr) {
    // dlerror describes whichever step failed, dlopen or dlsym; the path stands in when it has no
    // message, as for a symbol whose address is null.
    const char* why = dlerror();
    return std::string(why != nullptr ? why : path);
  }
  return address;
}

}  // namespace qx
