#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "status/status.h"

namespace qx {

// Reads RFC 4180 records from `stream` to its end, handing each one over as
// soon as it is complete, so that a long file never stands in memory.
// Blanks around an unquoted field are dropped; empty lines are skipped; a
// UTF-8 byte-order mark at the start is not part of the first field.
// `onRecord` returning false stops the reading. A malformed record (a stray
// quote, a quote left open) stops it with a failure naming its record.
// A record longer than kLongestCsvRecord bytes is not read: `onTooLong` is
// called for it instead (returning false stops the reading), and the next
// record is read as usual, so memory stays bounded by that size.
inline constexpr size_t kLongestCsvRecord = 64 * 1024;
using CsvRecordHandler = std::function<bool(std::vector<std::string>& fields)>;
// The input is read straight from the stream's file descriptor, in waits
// that a signal ends: `stopRequested` is asked then, and true stops the
// reading at once (ok, like a handler's false).
using CsvTooLongHandler = std::function<bool()>;
using CsvStopCheck = std::function<bool()>;
Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord,
                      const CsvTooLongHandler& onTooLong = [] { return true; },
                      const CsvStopCheck& stopRequested = [] { return false; });

}  // namespace qx
