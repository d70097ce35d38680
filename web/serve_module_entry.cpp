// The entry point of quorvalex-serve.so (web/CMakeLists.txt): the server
// with everything it uses linked in.
#include <exception>

#include "web/serve_module.h"

extern "C" __attribute__((visibility("default"))) int quorvalex_serve(const qx::ServeOptions& options,
                                                                      std::FILE* out, std::FILE* errors) {
  // No exception crosses into the program, whose runtime is another copy.
  try {
    return qx::runServeCommand(options, out, errors);
  } catch (const std::exception& failure) {
    std::fprintf(errors, "quorvalex: serve: %s\n", failure.what());
    return 1;
  }
}
