#include "cli/csv_records.h"

#include <csv.h>

#include <string_view>

#include "text/utf8.h"

namespace qx {
namespace {

constexpr size_t kChunk = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool endsLine(std::string_view piece) { return !piece.empty() && (piece.back() == '\n' || piece.back() == '\r'); }

// Whether libcsv would begin a record on `piece`: it skips blank lines.
bool beginsRecord(std::string_view piece) { return piece.find_first_not_of(" \t\r\n") != std::string_view::npos; }

// Why a record's fields are not text, or ok. Most fields are plain ASCII,
// which needs no decoding.
Status textOf(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    bool ascii = true;
    for (const char c : field) {
      if (c == '\0') return Status::failure("a NUL byte");
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (!ascii && !isUtf8(field)) return Status::failure("bytes that are not UTF-8 text");
  }
  return Status::ok();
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
  explicit Input(std::FILE* stream) : stream_(stream) {}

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

  bool failed() const { return std::ferror(stream_) != 0; }

 private:
  bool refill() {
    buffer_.resize(kChunk);
    buffer_.resize(std::fread(buffer_.data(), 1, kChunk, stream_));
    at_ = 0;
    if (atStart_ && buffer_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    atStart_ = false;
    return at_ < buffer_.size();
  }

  std::FILE* stream_;
  std::string buffer_;
  size_t at_ = 0;
  bool atStart_ = true;
};

// Feeds libcsv one line at a time, so that the line each record starts on
// is known and a record it cannot read is dropped alone.
class Reader {
 public:
  Reader(std::FILE* stream, const CsvRecordHandler& onRecord) : input_(stream), onRecord_(onRecord) {}

  Status run() {
    while (!stopped_ && parser_.ready && !outOfMemory_) {
      const std::string_view piece = input_.nextPiece();
      if (!piece.empty()) {
        feed(piece);
      } else if (!finish()) {
        break;
      }
    }
    if (!parser_.ready) return Status::failure("cannot start the CSV reader");
    if (outOfMemory_) return Status::failure("out of memory for a record");
    if (input_.failed()) return Status::failure("cannot read the input");
    return Status::ok();
  }

 private:
  static void onField(void* data, size_t size, void* reader) {
    static_cast<Reader*>(reader)->record_.fields.emplace_back(static_cast<const char*>(data), size);
  }

  static void onRecordEnd(int /*terminator*/, void* opaque) {
    Reader& reader = *static_cast<Reader*>(opaque);
    if (!reader.recordOpen_) reader.record_.line = reader.line_;
    reader.recordOpen_ = false;
    reader.laterLines_.clear();
    CsvRecord record = std::move(reader.record_);
    reader.record_ = CsvRecord();
    record.status = textOf(record.fields);
    if (!record.status.isOk()) record.fields.clear();
    reader.handOver(record);
  }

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
    }
    if (recordOpen_ && firstLineDone_) laterLines_.append(piece);
    const size_t parsed = csv_parse(&parser_.state, piece.data(), piece.size(), onField, onRecordEnd, this);
    if (parsed != piece.size()) {
      if (lackedMemory()) return;
      refuse(piece[parsed] == '"' ? "a stray quote" : "text after a closing quote", pieceLine, endsLine(piece));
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
    if (csv_fini(&parser_.state, onField, onRecordEnd, this) == 0 || lackedMemory()) return false;
    refuse("a quote left open", record_.line, true);
    return true;
  }

  // libcsv stops on a record it cannot read, and when it has no memory left.
  bool lackedMemory() {
    outOfMemory_ = csv_error(&parser_.state) != CSV_EPARSE;
    return outOfMemory_;
  }

  // The record in progress cannot be read: it is handed over as a failure
  // and taken to be its first line, the lines after which are read again.
  void refuse(std::string reason, long errorLine, bool errorLineEnded) {
    if (errorLine != record_.line) reason += " on line " + std::to_string(errorLine);
    CsvRecord refused;
    refused.line = record_.line;
    refused.status = Status::failure(reason);
    if (firstLineDone_) {
      input_.putBack(laterLines_);
      line_ = refused.line + 1;
      afterCr_ = firstLineEndedInCr_;
    } else {
      skipping_ = !errorLineEnded;
    }
    record_ = CsvRecord();
    laterLines_.clear();
    recordOpen_ = false;
    parser_.start();
    handOver(refused);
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
  CsvRecord record_;        // the record in progress
  bool recordOpen_ = false;  // a record has begun and not ended
  bool firstLineDone_ = false;
  bool firstLineEndedInCr_ = false;
  std::string laterLines_;   // the record's bytes after its first line
  bool skipping_ = false;    // the rest of a refused record's line is dropped
  long line_ = 1;            // the line of the next byte
  bool afterCr_ = false;
  bool stopped_ = false;
  bool outOfMemory_ = false;
};

}  // namespace

Status readCsvRecords(std::FILE* stream, const CsvRecordHandler& onRecord) {
  Reader reader(stream, onRecord);
  return reader.run();
}

}  // namespace qx
