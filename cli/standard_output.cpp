/*
 * Writes an answer and judges success only after the flush.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

#include "cli/schedule_command.h"

namespace qx {

int writeAnswer(std::string_view answer, std::FILE* out, std::FILE* errors) {
  std::fwrite(answer.data(), 1, answer.size(), out);
  // ferror still reports an fwrite failure that a successful flush would hide.
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return kExitDone;
  std::fprintf(errors, "quorvalex: standard output: cannot be written: %s\n", std::strerror(errno));
  return kExitFailed;
}

}  // namespace qx
