#include "drawings/drawings.h"

#include "module/program_module.h"

// Defined when the drawing is linked into the executable itself.
extern "C" const qx::Drawings* quorvalex_drawings() __attribute__((weak));

namespace qx {
namespace {

Result<const Drawings*, Status> loadDrawings() {
  if (quorvalex_drawings != nullptr) return quorvalex_drawings();
  const Result<void*, std::string> entry = moduleEntry(kDrawingsLibraryFile, kDrawingsEntry);
  if (!entry) return Status::failure("cannot draw: " + entry.error());
  return reinterpret_cast<DrawingsEntry>(*entry)();
}

}  // namespace

Result<const Drawings*, Status> drawings() {
  static const Result<const Drawings*, Status> loaded = loadDrawings();
  return loaded;
}

Result<std::string> drawnChartSvg(const ChartSeries& series) {
  const Result<const Drawings*, Status> drawn = drawings();
  if (!drawn) return drawn.error();
  return (*drawn)->chartSvg(series);
}

Status drawnClientReport(const ClientReport& report, const ReportBytes& bytes) {
  const Result<const Drawings*, Status> drawn = drawings();
  if (!drawn) return drawn.error();
  return (*drawn)->writeClientReport(report, bytes);
}

}  // namespace qx
