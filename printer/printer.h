#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "printer/printer_wait.h"
#include "status/status.h"
#include "text/line_writer.h"

namespace qx {

// The line printer: text lines with the screen's tab rules but no wrap, and
// form-feed lines. The device behind it is opened at the first character
// printed, so a program that prints nothing touches no file and starts no
// command. After the first failure nothing more reaches the device: the
// printout is lost anyway, and the first reason is the one to tell.
class Printer : public LineWriter {
 public:
  // The form-feed character (code 12) with its line end.
  void formFeed();
  // `plain`, which holds no tab and no line end, then the line end: with
  // no column to keep track of, a line sent again costs no more than that.
  void printWholeLine(std::string_view plain);

  // Sends out whatever is still held and closes the device. The first call
  // does the work; later ones give the same status.
  Status close();
  // The first failure so far, or ok.
  const Status& status() const { return status_; }
  // Names the printout, for devices that keep a title (a PDF).
  virtual void setDocumentTitle(std::string_view /*title*/) {}
  // Where the printout goes, for the journal: the file with its full path,
  // the device or the command; "pdf: " and that for a PDF.
  virtual std::string destinationName() const { return ""; }
  // What a print command said on its standard output (its first line), for
  // the journal; "" when nothing was or for any other destination.
  virtual std::string saidByDestination() const { return ""; }
  // The pages ended by a form feed while nothing had failed.
  int pagesPrinted() const { return pagesPrinted_; }
  // While set, whatever is printed is also appended to `copy` as the text
  // printer writes it ("\n" line ends), so that a copy can be sent again
  // without being made again; nullptr stops it.
  void keepCopyIn(std::string* copy) { kept_ = copy; }

  // What to show while the printout waits for a device that another run is
  // printing on. The one who makes the printer shares its wait with the
  // destination first (shareWait), the program then says what to show.
  void onWaiting(std::function<void()> show) { wait_->onWaiting(std::move(show)); }
  void shareWait(std::shared_ptr<PrinterWait> wait) { wait_ = std::move(wait); }

 protected:
  void emit(std::string_view plain) final;
  void emitLineEnd() final;
  int column() const final { return column_; }

  // The device. open() comes once, before the first write; the writes and
  // finish() only after it got through and while nothing has failed, except
  // that finish() also comes after a failed write, to let go of the device.
  // `printoutStands` then tells whether anything failed.
  virtual Status open() = 0;
  virtual Status write(std::string_view plain) = 0;
  virtual Status writeLineEnd() = 0;
  virtual Status finish(bool printoutStands) = 0;

 private:
  template <typename Send>
  void deliver(Send send);

  std::shared_ptr<PrinterWait> wait_ = std::make_shared<PrinterWait>();
  Status status_;
  std::string* kept_ = nullptr;
  int column_ = 1;
  int pagesPrinted_ = 0;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace qx
