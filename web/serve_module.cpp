/*
 * Hands the serve command to the function found by name in the library.
 */
#include "web/serve_module.h"

#include <string>

#include "module/program_module.h"

namespace qx {

int runLoadedServeCommand(const ServeOptions& options, std::FILE* out, std::FILE* errors) {
  const Result<void*, std::string> entry = moduleEntry(kServeLibraryFile, kServeEntry);
  if (!entry) {
    std::fprintf(errors, "quorvalex: cannot start the server: %s\n", entry.error().c_str());
    return 1;
  }
  // The cast is unchecked, so ServeEntry and quorvalex_serve must change signature together.
  return reinterpret_cast<ServeEntry>(*entry)(options, out, errors);
}

}  // namespace qx
