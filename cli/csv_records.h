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
// The first record read is the header: every later one is to have as many
// fields.
//
// A record that cannot be read (a stray quote, a NUL byte) is handed over as
// a failure and taken to be the one line it starts on: the reading goes on
// at the next line. A quoted field may hold line breaks, but a record over
// several lines stands only when it is read whole, has the header's fields
// and its quotes hold fewer commas than a row has between its fields;
// otherwise its first line is refused as "a quote left open" and the lines
// after it are read again, so a quote never closed, or closed by a stray
// quote rows later, loses no later row. A record longer than
// kLongestCsvRecord bytes is not parsed: it is refused, as its line when it
// is on one line or still in a quote opened on an earlier line, else whole,
// so memory stays bounded by about twice that size. `onRecord` returning
// false stops the reading. The result is a failure only when the stream
// itself cannot be read.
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
