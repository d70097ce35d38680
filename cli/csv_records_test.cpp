#include "cli/csv_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace qx {
namespace {

using Records = std::vector<std::vector<std::string>>;

// A record as handed over: the line it starts on, and its fields or why it
// could not be read.
struct Got {
  long line = 0;
  std::vector<std::string> fields;
  std::string refusal = {};
  friend bool operator==(const Got&, const Got&) = default;
};

std::ostream& operator<<(std::ostream& out, const Got& got) {
  out << "{line " << got.line << ":";
  for (const std::string& field : got.fields) out << " [" << field << "]";
  return out << (got.refusal.empty() ? "" : " refused: " + got.refusal) << "}";
}

struct Read {
  Records records;  // the fields of each record read
  std::vector<Got> got;
  Status status;
};

Read readAll(std::string text, size_t stopAfter = 1000) {
  Read read;
  std::FILE* stream = fmemopen(text.data(), text.size(), "r");
  read.status = readCsvRecords(stream, [&](CsvRecord& record) {
    if (record.status.isOk()) read.records.push_back(record.fields);
    read.got.push_back({record.line, record.fields, record.status.reason()});
    return read.got.size() < stopAfter;
  });
  std::fclose(stream);
  return read;
}

struct RecordCase {
  std::string text;
  Records records;
};

TEST(CsvRecords, Rfc4180Records) {
  const std::vector<RecordCase> cases = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},  // LF alone, and no line end at the end
      {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
      {"\"two\nlines\",z\n", {{"two\nlines", "z"}}},
      {"a,,c\n,\n", {{"a", "", "c"}, {"", ""}}},
      {"a\n\n\r\nb\n", {{"a"}, {"b"}}},  // empty lines skipped
      {"  padded , \" kept \" \n", {{"padded", " kept "}}},
      {"", {}},
  };
  for (const RecordCase& c : cases) {
    const Read read = readAll(c.text);
    EXPECT_TRUE(read.status.isOk()) << c.text << read.status;
    EXPECT_EQ(read.records, c.records) << c.text;
    EXPECT_EQ(read.got.size(), c.records.size()) << c.text;
  }
}

struct GotCase {
  std::string what;
  std::string text;
  std::vector<Got> got;
};

void expectRead(const std::vector<GotCase>& cases) {
  for (const GotCase& c : cases) {
    const Read read = readAll(c.text);
    EXPECT_TRUE(read.status.isOk()) << c.what << ": " << read.status;
    EXPECT_EQ(read.got, c.got) << c.what;
  }
}

TEST(CsvRecords, ByteOrderMarkAndLineEndsAndTheLineEachRecordStartsOn) {
  const std::string bom = "\xEF\xBB\xBF";
  expectRead({
      {"a byte-order mark, CR LF rows", bom + "id,a\r\nA1,1\r\n", {{1, {"id", "a"}}, {2, {"A1", "1"}}}},
      {"a byte-order mark, LF rows, no last line end", bom + "id\nA1", {{1, {"id"}}, {2, {"A1"}}}},
      {"a byte-order mark alone", bom, {}},
      {"a byte-order mark later on is text", "a\n" + bom + "b\n", {{1, {"a"}}, {2, {bom + "b"}}}},
      {"CR alone ends a row", "a\rb\r\nc\n", {{1, {"a"}}, {2, {"b"}}, {3, {"c"}}}},
      {"empty and blank lines count", "a\n\n \t\r\n\r\nb\n", {{1, {"a"}}, {5, {"b"}}}},
      {"a quoted field's line breaks count", "\"x\r\ny\",\"1,\"\"2\"\"\"\nb\n",
       {{1, {"x\r\ny", "1,\"2\""}}, {3, {"b"}}}},
  });
}

// Each record libcsv cannot read is refused alone, as the line it starts
// on; every row after it is still read, with its own line.
TEST(CsvRecords, UnreadableRecordAloneIsRefusedAndTheLaterRowsRead) {
  const std::string longText(100000, 'y');  // past the reader's 64 KiB chunk
  expectRead({
      {"a stray quote", "id,a\nA1,x\"y\nA2,2\n", {{1, {"id", "a"}}, {2, {}, "a stray quote"}, {3, {"A2", "2"}}}},
      {"text after a closing quote", "\"ab\"x,1\r\nb,2\r\n", {{1, {}, "text after a closing quote"}, {2, {"b", "2"}}}},
      {"a quote left open", "h\nA1,\"open\nA2,2\nA3,3\n",
       {{1, {"h"}}, {2, {}, "a quote left open"}, {3, {"A2", "2"}}, {4, {"A3", "3"}}}},
      {"a quote left open, CR LF rows", "h\r\nA1,\"open\r\nA2,2\r\n",
       {{1, {"h"}}, {2, {}, "a quote left open"}, {3, {"A2", "2"}}}},
      {"a quote left open on the last line", "h\nA1,\"open", {{1, {"h"}}, {2, {}, "a quote left open"}}},
      // The quote opened on line 2 closes on line 4, where libcsv stops:
      // lines 3 and 4 are read again.
      {"a quote left open until a later quote", "h\nA1,\"open\nA2,2\nA3,\"x\"y\nA4,4\n",
       {{1, {"h"}},
        {2, {}, "text after a closing quote on line 4"},
        {3, {"A2", "2"}},
        {4, {}, "text after a closing quote"},
        {5, {"A4", "4"}}}},
      {"a NUL byte", "h\nA1,a" + std::string(1, '\0') + "b\nA2,2\n", {{1, {"h"}}, {2, {}, "a NUL byte"}, {3, {"A2", "2"}}}},
      {"bytes that are not UTF-8", "h\nA1,\xFF\xFE\x01\nA2,2\n",
       {{1, {"h"}}, {2, {}, "bytes that are not UTF-8 text"}, {3, {"A2", "2"}}}},
      {"a stray quote on a line longer than a chunk", "h\nx\"" + longText + "\nlast\n",
       {{1, {"h"}}, {2, {}, "a stray quote"}, {3, {"last"}}}},
      {"a quote left open on a line longer than a chunk", "h\nA1,\"" + longText + "\nA2,2\n",
       {{1, {"h"}}, {2, {}, "a quote left open"}, {3, {"A2", "2"}}}},
  });
}

TEST(CsvRecords, HandlerStopsTheReading) {
  const Read read = readAll("a\nb\nc\n", 2);
  EXPECT_TRUE(read.status.isOk());
  EXPECT_EQ(read.records, (Records{{"a"}, {"b"}}));
}

TEST(CsvRecords, RecordsLongerThanTheReadChunk) {
  const std::string longField(200000, 'x');
  const Read read = readAll("id\n\"" + longField + "\"\nlast\n");
  EXPECT_EQ(read.records, (Records{{"id"}, {longField}, {"last"}}));
}

}  // namespace
}  // namespace qx
