#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/printer.h"

namespace qx {

// Prints to a new text file in `folder`, named after the program and the
// moment of the first line ("QX002-20261220-153012.txt"; "-1", "-2" ... are
// added rather than overwrite a file). A program that prints nothing leaves
// no file.
class TextFilePrinter : public Printer {
 public:
  using Clock = std::function<std::time_t()>;

  TextFilePrinter(std::string folder, std::string programName, Clock clock = defaultClock());
  ~TextFilePrinter() override;
  TextFilePrinter(const TextFilePrinter&) = delete;
  TextFilePrinter& operator=(const TextFilePrinter&) = delete;

  std::string close() override;
  std::string failure() const override { return failure_; }
  // The file written to, or "" before the first line.
  const std::string& path() const { return path_; }

 protected:
  void emit(std::string_view plain) override;
  void emitLineEnd() override;
  int column() const override { return column_; }

 private:
  static Clock defaultClock();
  void write(std::string_view text);
  bool open();
  void fail(std::string reason);

  std::string folder_;
  std::string programName_;
  Clock clock_;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string failure_;
  int column_ = 1;
  bool closed_ = false;
};

// The printer of a program run from the terminal: a text file in the
// current folder.
std::unique_ptr<Printer> openSystemPrinter(std::string_view programName);

}  // namespace qx
