/*
 * Turns the printer setting into a Printer. The setting's form is tested in a fixed order, giving
 * a destination and a flag for PDF or text, and makePrinter wraps the destination in the printer
 * of that kind. Both share one PrinterWait, so a wait inside the destination's open() can be told
 * through the printer. The code here opens no destination itself: a bad path or an empty command
 * is reported by the destination's open().
 */
#include "printed/printer_setting.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "pdf/pdf_printer.h"
#include "printer/command_destination.h"
#include "printer/file_destinations.h"
#include "printer/text_printer.h"

namespace qx {
namespace {

std::unique_ptr<Destination> pdfDestination(std::string_view path, std::string_view programName,
                                                std::string folder) {
  // No file named, or a folder: a new PDF per run, named as the text one.
  std::error_code error;
  // With the error_code a missing path counts as no folder instead of throwing, so it goes on to
  // become a new file of that name.
  if (path.empty() || std::filesystem::is_directory(std::string(path), error)) {
    if (!path.empty()) folder = std::string(path);
    return std::make_unique<NewFileDestination>(std::move(folder), std::string(programName),
                                                NewFileDestination::systemClock(), ".pdf");
  }
  if (path.front() == '|') return std::make_unique<CommandDestination>(std::string(path.substr(1)));
  return std::make_unique<NewPathDestination>(std::string(path));
}

// "~/" as in the shell: the operator's home folder. Without a HOME the path
// stays as typed.
std::string withHome(std::string_view path) {
  const char* home = std::getenv("HOME");
  // With HOME=/home/op, "~/a.pdf" becomes "/home/op/a.pdf", the slash coming from the path. A "~"
  // alone is left as it is.
  if (!path.starts_with("~/") || home == nullptr || *home == '\0') return std::string(path);
  return std::string(home) + std::string(path.substr(1));
}

bool endsWithPdf(std::string_view setting) {
  if (setting.size() < 4) return false;
  std::string end(setting.substr(setting.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

// Where the printout goes, and whether it is a PDF.
struct Choice {
  std::unique_ptr<Destination> destination;
  bool pdf = false;
};

// The order decides: "pdf:" is cut off first, and '|' is tested before the ending, so "|cat >
// x.pdf" stays text piped to a command.
Choice chooseDestination(std::string_view setting, std::string_view programName, std::string folder) {
  constexpr std::string_view kPdf = "pdf:";
  if (setting.starts_with(kPdf)) {
    return {pdfDestination(withHome(setting.substr(kPdf.size())), programName, std::move(folder)), true};
  }
  if (setting.empty()) {
    return {std::make_unique<NewFileDestination>(std::move(folder), std::string(programName)), false};
  }
  if (setting.front() == '|') return {std::make_unique<CommandDestination>(std::string(setting.substr(1))), false};
  const std::string path = withHome(setting);
  if (endsWithPdf(path)) return {std::make_unique<NewPathDestination>(path), true};
  return {std::make_unique<AppendDestination>(path), false};
}

}  // namespace

std::unique_ptr<Printer> makePrinter(std::string_view setting, std::string_view programName,
                                     std::string folder) {
  Choice choice = chooseDestination(setting, programName, std::move(folder));
  auto wait = std::make_shared<PrinterWait>();
  // Has to come before the destination is moved into the printer, which leaves
  // `choice.destination` null.
  choice.destination->reportWaitingTo(wait);
  std::unique_ptr<Printer> printer;
  if (choice.pdf) {
    printer = std::make_unique<PdfPrinter>(std::string(programName), std::move(choice.destination));
  } else {
    printer = std::make_unique<TextPrinter>(std::move(choice.destination));
  }
  printer->shareWait(std::move(wait));
  return printer;
}

std::unique_ptr<Printer> openSystemPrinter(std::string_view programName) {
  const char* setting = std::getenv("QUORVALEX_PRINTER");
  // A string_view cannot be made from a null pointer, so an unset variable counts as empty: a new
  // text file in the current folder.
  return makePrinter(setting == nullptr ? "" : setting, programName);
}

}  // namespace qx
