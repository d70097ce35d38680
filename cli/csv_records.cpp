#include "cli/csv_records.h"

#include <csv.h>

#include <memory>
#include <string_view>

namespace qx {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Parser {
  csv_parser state;
  bool ready = false;
  Parser() { ready = csv_init(&state, CSV_STRICT | CSV_STRICT_FINI) == 0; }
  ~Parser() {
    if (ready) csv_free(&state);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

struct Reading {
  const CsvRecordHandler& onRecord;
  std::vector<std::string> fields;
  long records = 0;
  bool stopped = false;
};

void onField(void* data, size_t size, void* reading) {
  static_cast<Reading*>(reading)->fields.emplace_back(static_cast<const char*>(data), size);
}

void onRecordEnd(int /*terminator*/, void* opaque) {
  Reading& reading = *static_cast<Reading*>(opaque);
  ++reading.records;
  if (!reading.stopped && !reading.onRecord(reading.fields)) reading.stopped = true;
  reading.fields.clear();
}

Status malformed(const Reading& reading, int error) {
  return Status::failure("record " + std::to_string(reading.records + 1) + ": " + csv_strerror(error));
}

}  // namespace

Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord) {
  Parser parser;
  if (!parser.ready) return Status::failure("cannot start the CSV reader");
  Reading reading{onRecord, {}};
  char chunk[1 << 16];
  bool first = true;
  while (!reading.stopped) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, stream);
    if (got == 0) break;
    // A spreadsheet's UTF-8 export begins with a byte-order mark.
    const size_t mark = first && std::string_view(chunk, got).starts_with(kByteOrderMark) ? 3 : 0;
    first = false;
    if (csv_parse(&parser.state, chunk + mark, got - mark, onField, onRecordEnd, &reading) != got - mark) {
      return malformed(reading, csv_error(&parser.state));
    }
  }
  if (reading.stopped) return Status::ok();
  if (std::ferror(stream)) return Status::failure("cannot read the input");
  if (csv_fini(&parser.state, onField, onRecordEnd, &reading) != 0) {
    return malformed(reading, csv_error(&parser.state));
  }
  return Status::ok();
}

}  // namespace qx
