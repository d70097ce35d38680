#include "cli/csv_records.h"

#include <csv.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>


namespace qx {
namespace {

constexpr size_t kChunk = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool endsLine(std::string_view piece) { return !piece.empty() && (piece.back() == '\n' || piece.back() == '\r'); }

// Whether libcsv would begin a record on `piece`: it skips blank lines.
bool beginsRecord(std::string_view piece) { return piece.find_first_not_of(" \t\r\n") != std::string_view::npos; }

// Why a record is not text, or ok: a NUL byte makes it binary. Bytes that
// are not UTF-8 are each field's own to refuse, naming the field.
Status textOf(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (field.find('\0') != std::string::npos) return Status::failure("a NUL byte");
  }
  return Status::ok();
}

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

// The bytes of a piece that belong to its record: a line end outside
// quotes ends the record and is not counted.
size_t recordBytesOf(std::string_view piece) {
  while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) piece.remove_suffix(1);
  return piece.size();
}

struct Parser {
  csv_parser state;
  bool ready = false;
  Parser() { start(); }
  ~Parser() {
    if (ready) csv_free(&state);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  // A parser with nothing read, after a record that could not be read.
  void start() {
    if (ready) csv_free(&state);
    ready = csv_init(&state, CSV_STRICT | CSV_STRICT_FINI) == 0;
  }
};

// The bytes still to read: those put back after a record that could not be
// read first, then the stream's.
class Input {
 public:
  Input(std::FILE* stream, const CsvStopCheck& stopRequested)
      : stream_(stream), fd_(fileno(stream)), stopRequested_(stopRequested) {}

  // The next piece: up to and including the next line end, or the rest of
  // what is read so far; empty at the end. Valid until the next call.
  std::string_view nextPiece() {
    if (at_ == buffer_.size() && !refill()) return {};
    const size_t end = buffer_.find_first_of("\r\n", at_);
    const size_t length = (end == std::string::npos ? buffer_.size() : end + 1) - at_;
    const std::string_view piece(buffer_.data() + at_, length);
    at_ += length;
    return piece;
  }

  // `bytes` are read again, before the unread rest.
  void putBack(const std::string& bytes) {
    buffer_ = bytes + buffer_.substr(at_);
    at_ = 0;
  }

  // The system's reason the input could not be read; 0 when it could.
  int error() const { return error_; }
  bool stopped() const { return stopped_; }

 private:
  bool refill() {
    buffer_.resize(kChunk);
    // A stream with no descriptor (one in memory) is read through stdio.
    const ssize_t got = fd_ >= 0 ? readSome(fd_, buffer_.data(), kChunk, stopRequested_)
                                 : static_cast<ssize_t>(std::fread(buffer_.data(), 1, kChunk, stream_));
    if (got < 0) {
      if (errno == EINTR) {
        stopped_ = true;
      } else {
        error_ = errno;
      }
      buffer_.clear();
      at_ = 0;
      return false;
    }
    buffer_.resize(static_cast<size_t>(got));
    at_ = 0;
    if (atStart_ && buffer_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    atStart_ = false;
    return at_ < buffer_.size();
  }

  std::FILE* stream_;
  int fd_;
  const CsvStopCheck& stopRequested_;
  int error_ = 0;
  bool stopped_ = false;
  std::string buffer_;
  size_t at_ = 0;
  bool atStart_ = true;
};

// Feeds libcsv one line at a time, so that the line each record starts on
// is known and a record it cannot read is dropped alone.
class Reader {
 public:
  Reader(std::FILE* stream, const CsvRecordHandler& onRecord, const CsvStopCheck& stopRequested)
      : input_(stream, stopRequested), onRecord_(onRecord) {}

  Status run() {
    while (!stopped_ && parser_.ready && !outOfMemory_) {
      const std::string_view piece = input_.nextPiece();
      if (input_.stopped()) return Status::ok();
      if (input_.error() != 0) break;
      if (!piece.empty()) {
        feed(piece);
      } else if (!finish()) {
        break;
      }
    }
    if (!parser_.ready) return Status::failure("cannot start the CSV reader");
    if (outOfMemory_) return Status::failure("out of memory for a record");
    if (input_.error() != 0) return Status::failure(std::string("cannot be read: ") + std::strerror(input_.error()));
    return Status::ok();
  }

 private:
  static void onField(void* data, size_t size, void* reader) {
    static_cast<Reader*>(reader)->record_.fields.emplace_back(static_cast<const char*>(data), size);
  }

  static void onRecordEnd(int /*terminator*/, void* opaque) {
    Reader& reader = *static_cast<Reader*>(opaque);
    if (!reader.recordOpen_) reader.record_.line = reader.line_;
    // Held back, to be refused once libcsv has returned.
    if (reader.firstLineDone_ && !reader.standsAsOneRecord()) {
      reader.openQuoteFound_ = true;
      return;
    }
    reader.recordOpen_ = false;
    reader.laterLines_.clear();
    CsvRecord record = std::move(reader.record_);
    reader.record_ = CsvRecord();
    record.status = textOf(record.fields);
    if (!record.status.isOk()) record.fields.clear();
    if (reader.headerFields_ == 0 && record.status.isOk()) reader.headerFields_ = record.fields.size();
    reader.handOver(record);
  }

  // Whether a record over several lines is one: it is text, has the
  // header's fields, and its quotes hold fewer separators than a whole row
  // has. Otherwise its first line most likely opened a quote it never
  // closed, and the quote ran on over the rows after it until a later
  // quote closed it.
  bool standsAsOneRecord() const {
    if (headerFields_ == 0) return true;
    return record_.fields.size() == headerFields_ && textOf(record_.fields).isOk() && quotesHoldNoRow();
  }

  // Whether the record's quotes hold fewer separators than a row has
  // between its fields. (A header of one field tells nothing.)
  bool quotesHoldNoRow() const { return headerFields_ < 2 || quotedSeparators_ < headerFields_ - 1; }

  void handOver(CsvRecord& record) {
    if (!stopped_ && !onRecord_(record)) stopped_ = true;
  }

  void feed(std::string_view piece) {
    const long pieceLine = line_;
    countLine(piece);
    if (skipping_) {
      skipping_ = !endsLine(piece);
      return;
    }
    if (!recordOpen_ && beginsRecord(piece)) {
      recordOpen_ = true;
      firstLineDone_ = false;
      record_.line = pieceLine;
      recordBytes_ = 0;
      quoted_ = false;
      quotedSeparators_ = 0;
    }
    if (recordOpen_) {
      for (const char c : piece) {
        quoted_ = quoted_ != (c == '"');
        if (quoted_ && c == ',') ++quotedSeparators_;
      }
      recordBytes_ += recordBytesOf(piece);
      if (firstLineDone_) laterLines_.append(piece);
      // Refused before the parser holds it, so that its memory stays bounded.
      if (recordBytes_ > kLongestCsvRecord) {
        refuseLong(!quoted_ && endsLine(piece), endsLine(piece));
        return;
      }
    }
    const size_t parsed = csv_parse(&parser_.state, piece.data(), piece.size(), onField, onRecordEnd, this);
    if (openQuoteFound_) {
      refuseOpenQuote("");
      return;
    }
    if (parsed != piece.size()) {
      if (lackedMemory()) return;
      const std::string reason = piece[parsed] == '"' ? "a stray quote" : "text after a closing quote";
      if (firstLineDone_) {
        refuseOpenQuote(reason + " on line " + std::to_string(pieceLine));
      } else {
        refuseLine(reason, endsLine(piece));
      }
      return;
    }
    if (recordOpen_ && !firstLineDone_ && endsLine(piece)) {
      firstLineDone_ = true;
      firstLineEndedInCr_ = piece.back() == '\r';
    }
  }

  // At the end of the input: the last record, or the refusal of one left
  // open, whose later lines are then read again. False when nothing is left.
  bool finish() {
    const bool ended = csv_fini(&parser_.state, onField, onRecordEnd, this) == 0;
    if (ended && !openQuoteFound_) return false;
    if (!ended && lackedMemory()) return false;
    if (firstLineDone_) {
      refuseOpenQuote("");
    } else {
      refuseLine("a quote left open", true);
    }
    return true;
  }

  // libcsv stops on a record it cannot read, and when it has no memory left.
  bool lackedMemory() {
    outOfMemory_ = csv_error(&parser_.state) != CSV_EPARSE;
    return outOfMemory_;
  }

  // The record under way is handed over as a failure and forgotten, the
  // parser started afresh.
  void refuseRecord(const std::string& reason) {
    CsvRecord refused;
    refused.line = record_.line;
    refused.status = Status::failure(reason);
    record_ = CsvRecord();
    laterLines_.clear();
    recordOpen_ = false;
    openQuoteFound_ = false;
    parser_.start();
    handOver(refused);
  }

  // A record that cannot be read on the one line it started on; the rest
  // of that line is dropped.
  void refuseLine(const std::string& reason, bool lineEnded) {
    skipping_ = !lineEnded;
    refuseRecord(reason);
  }

  // The first line of the record opened a quote that does not make one
  // record of the lines after it: the record is taken to be that line, and
  // the lines after it are read again.
  void refuseOpenQuote(const std::string& detail) {
    input_.putBack(laterLines_);
    line_ = record_.line + 1;
    afterCr_ = firstLineEndedInCr_;
    refuseRecord(detail.empty() ? "a quote left open" : "a quote left open (" + detail + ")");
  }

  // A record too long to be read, never parsed. One over several lines
  // that ends on this one, its quotes holding no row, is dropped whole;
  // one still in a quote opened on an earlier line is a quote left open
  // (its end is not known); one on its first line is taken to be that line.
  void refuseLong(bool recordEnded, bool lineEnded) {
    const std::string limit = std::to_string(kLongestCsvRecord / 1024) + " KiB";
    if (firstLineDone_ && !(recordEnded && quotesHoldNoRow())) {
      refuseOpenQuote("no end within " + limit);
      return;
    }
    refuseLine("longer than " + limit, lineEnded);
  }

  // A line ends at LF, CR LF or CR; the LF of a CR LF read as a piece of
  // its own ends no second line.
  void countLine(std::string_view piece) {
    if (endsLine(piece) && !(piece == "\n" && afterCr_)) ++line_;
    afterCr_ = !piece.empty() && piece.back() == '\r';
  }

  Input input_;
  const CsvRecordHandler& onRecord_;
  Parser parser_;
  CsvRecord record_;         // the record in progress
  bool recordOpen_ = false;  // a record has begun and not ended
  bool firstLineDone_ = false;
  bool firstLineEndedInCr_ = false;
  std::string laterLines_;   // the record's bytes after its first line
  bool skipping_ = false;    // the rest of a refused record's line is dropped
  size_t recordBytes_ = 0;   // the record's bytes so far
  bool quoted_ = false;      // within quotes, at the end of what the record has read
  size_t quotedSeparators_ = 0;  // the record's commas within quotes
  size_t headerFields_ = 0;  // the fields of the first record read, once read
  bool openQuoteFound_ = false;  // the record just ended is a quote left open
  long line_ = 1;            // the line of the next byte
  bool afterCr_ = false;
  bool stopped_ = false;
  bool outOfMemory_ = false;
};

}  // namespace

Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord, const CsvStopCheck& stopRequested) {
  Reader reader(stream, onRecord, stopRequested);
  return reader.run();
}

}  // namespace qx
