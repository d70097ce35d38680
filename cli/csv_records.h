#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "status/status.h"

namespace qx {

// One record of a CSV file: its fields, or why it could not be read.
struct CsvRecord {
  std::vector<std::string> fields;
  // The line of the input the record starts on, counted from 1.
  long line = 0;
  // A failure when the record could not be read; `fields` is then empty.
  Status status;
};

// Reads RFC 4180 records from `stream` to its end, handing each one over as
// soon as it is complete, so that a long file never stands in memory.
// A UTF-8 byte-order mark at the start is dropped; rows end at LF, CR LF or
// CR; blanks around an unquoted field are dropped; empty lines are skipped.
// A record that cannot be read (a stray quote, a quote left open, bytes that
// are not UTF-8 text) is handed over as a failure and taken to be the one
// line it starts on: the reading goes on at the next line, so a quote left
// open loses no later row. A record longer than kLongestCsvRecord bytes is
// not read either: it is handed over as a failure and skipped to its end,
// so memory stays bounded by that size. `onRecord` returning false stops
// the reading. The result is a failure only when the stream itself cannot
// be read.
//
// The input is read straight from the stream's file descriptor, in waits
// that a signal ends: `stopRequested` is asked then, and true stops the
// reading at once (ok, like a handler's false).
inline constexpr size_t kLongestCsvRecord = 64 * 1024;
using CsvRecordHandler = std::function<bool(CsvRecord& record)>;
using CsvStopCheck = std::function<bool()>;
Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord,
                      const CsvStopCheck& stopRequested = [] { return false; });

}  // namespace qx
