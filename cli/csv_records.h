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
using CsvRecordHandler = std::function<bool(std::vector<std::string>& fields)>;
Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord);

}  // namespace qx
