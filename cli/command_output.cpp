/*
 * Opens a command's output and hands it over only when a binary format is not bound for a terminal
 * and its kind can be drawn; otherwise it tells the reason and returns the exit status.
 */
#include "cli/command_output.h"

#include "cli/schedule_command.h"
#include "printer/stop_signals.h"
#include "text/utf8.h"

namespace qx {

Result<OutputFile, Exit> openCommandOutput(const std::optional<std::string>& path, bool force, const OutputKind& kind,
                                           std::FILE* errors) {
  Result<OutputFile, OutputFile::Refusal> output =
      OutputFile::open(path.value_or("-"), force, &DeferredStopSignals::take);
  if (!output) {
    const OutputFile::Refusal& refusal = output.error();
    tell(errors, refusal.signal != 0 ? refusal.reason : "-o " + shownInMessage(*path) + ": " + refusal.reason);
    // A signal gives 128 plus its number, so SIGINT, which is 2, gives 130. Otherwise a refusal
    // and a failure have separate statuses.
    return Exit{refusal.signal != 0 ? 128 + refusal.signal : refusal.refused ? kExitRefused : kExitFailed};
  }
  if (kind.binary && output->isTerminal()) {
    output->abandon();
    tell(errors, "--format " + std::string(kind.formatName) + ": not written to a terminal; give -o FILE or a pipe");
    return Exit{kExitRefused};
  }
  // Once the output is open, with the descriptors the drawing will have.
  if (const Status drawable = kind.drawable(); !drawable.isOk()) {
    output->abandon();
    tell(errors, "--format " + std::string(kind.formatName) + ": " + drawable.reason());
    return Exit{kExitFailed};
  }
  return std::move(output).value();
}

}  // namespace qx
