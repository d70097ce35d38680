#include "cli/csv_records.h"

#include <csv.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  // Drops the record under way.
  void restart() {
    if (ready) csv_free(&state);
    ready = csv_init(&state, CSV_STRICT | CSV_STRICT_FINI) == 0;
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

// Where the records end, found ahead of the parser: a line end outside
// quotes. Every quote turns quoting on or off, which a doubled quote inside
// a quoted field does twice; a record that is not well formed is the
// parser's to refuse.
struct RecordBounds {
  size_t length = 0;  // bytes of the record under way
  bool quoted = false;
  bool skipping = false;  // the rest of a record too long to be read

  // True when `byte` ends a record (or the blank line after one).
  bool endsRecord(char byte) {
    if (byte == '"') quoted = !quoted;
    if (!quoted && (byte == '\n' || byte == '\r')) {
      length = 0;
      return true;
    }
    ++length;
    return false;
  }
};

// Up to `size` bytes of `fd`: 0 at its end, -1 with errno on a failure or
// when a signal came and `stopRequested` says so. The wait is a poll, which
// a signal interrupts even where reads are restarted.
ssize_t readSome(int fd, char* chunk, size_t size, const CsvStopCheck& stopRequested) {
  for (;;) {
    pollfd input{fd, POLLIN, 0};
    if (poll(&input, 1, -1) < 0 && errno == EINTR) {
      if (stopRequested()) return -1;
      continue;
    }
    const ssize_t got = ::read(fd, chunk, size);
    if (got >= 0 || errno != EINTR) return got;
    if (stopRequested()) return -1;
  }
}

}  // namespace

Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord, const CsvTooLongHandler& onTooLong,
                      const CsvStopCheck& stopRequested) {
  Parser parser;
  if (!parser.ready) return Status::failure("cannot start the CSV reader");
  Reading reading{onRecord, {}};
  RecordBounds bounds;
  char chunk[1 << 16];
  const auto parse = [&](const char* bytes, size_t size) {
    return csv_parse(&parser.state, bytes, size, onField, onRecordEnd, &reading) == size;
  };
  const int fd = fileno(stream);
  bool first = true;
  while (!reading.stopped) {
    const ssize_t read = readSome(fd, chunk, sizeof chunk, stopRequested);
    if (read < 0 && errno == EINTR) return Status::ok();  // stopped by a signal
    if (read < 0) return Status::failure(std::string("cannot be read: ") + std::strerror(errno));
    if (read == 0) break;
    const auto got = static_cast<size_t>(read);
    // A spreadsheet's UTF-8 export begins with a byte-order mark.
    size_t unparsed = first && std::string_view(chunk, got).starts_with(kByteOrderMark) ? 3 : 0;
    first = false;
    for (size_t at = unparsed; at < got && !reading.stopped; ++at) {
      const bool ended = bounds.endsRecord(chunk[at]);
      if (bounds.skipping) {
        if (ended) {
          bounds.skipping = false;
          unparsed = at + 1;
        }
        continue;
      }
      if (bounds.length <= kLongestCsvRecord) continue;
      // The records before this one are read; this one is dropped.
      if (!parse(chunk + unparsed, at - unparsed)) return malformed(reading, csv_error(&parser.state));
      if (reading.stopped) break;
      parser.restart();
      if (!parser.ready) return Status::failure("cannot start the CSV reader");
      reading.fields.clear();
      ++reading.records;
      bounds.skipping = true;
      reading.stopped = !onTooLong();
    }
    if (reading.stopped) break;
    if (!bounds.skipping && !parse(chunk + unparsed, got - unparsed)) {
      return malformed(reading, csv_error(&parser.state));
    }
  }
  if (reading.stopped) return Status::ok();
  if (csv_fini(&parser.state, onField, onRecordEnd, &reading) != 0) {
    return malformed(reading, csv_error(&parser.state));
  }
  return Status::ok();
}

}  // namespace qx
