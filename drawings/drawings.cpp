/*
 * Hands each drawing call on through one table of function pointers, which drawings() finds and
 * keeps. Without the table, a call returns the reason it could not be had and draws nothing.
 */
#include "drawings/drawings.h"

#include "module/program_module.h"

// Defined when the drawing is linked into the executable itself.
extern "C" const qx::Drawings* quorvalex_drawings() __attribute__((weak));

namespace qx {
namespace {

Result<const Drawings*, Status> loadDrawings() {
  // The weak symbol has a null address when nothing linked in defines it, so this test must come
  // before the call.
  if (quorvalex_drawings != nullptr) return quorvalex_drawings();
  const Result<void*, std::string> entry = moduleEntry(kDrawingsLibraryFile, kDrawingsEntry);
  if (!entry) return Status::failure("cannot draw: " + entry.error());
  return reinterpret_cast<DrawingsEntry>(*entry)();
}

}  // namespace

Result<const Drawings*, Status> drawings() {
  // Initialized once, even when several threads arrive together. A failure is kept as well: later
  // calls get the same reason, with no second try at loading.
  static const Result<const Drawings*, Status> loaded = loadDrawings();
  return loaded;
}

Result<std::string> drawnChartSvg(const ChartSeries& series, ChartFrame frame) {
  const Result<const Drawings*, Status> drawn = drawings();
  if (!drawn) return drawn.error();
  return (*drawn)->chartSvg(series, frame);
}

Result<std::string> drawnCostChartSvg(const CostChartSeries& series) {
  const Result<const Drawings*, Status> drawn = drawings();
  if (!drawn) return drawn.error();
  return (*drawn)->costChartSvg(series);
}

Status drawnClientReport(const ClientReport& report, const ReportBytes& bytes) {
  const Result<const Drawings*, Status> drawn = drawings();
  return drawn ? (*drawn)->writeClientReport(report, bytes) : drawn.error();
}

Status drawnOfferSheet(const OfferSheet& sheet, const ReportBytes& bytes) {
  const Result<const Drawings*, Status> drawn = drawings();
  return drawn ? (*drawn)->writeOfferSheet(sheet, bytes) : drawn.error();
}

Status drawnFontUsable() {
  const Result<const Drawings*, Status> drawn = drawings();
  return drawn ? (*drawn)->fontUsable() : drawn.error();
}

}  // namespace qx
