#include "cli/csv_records.h"

#include <gtest/gtest.h>

#include <cstdint>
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

Read readAll(std::string text, size_t stopAfter = SIZE_MAX) {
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
  // A line across the reader's 64 KiB chunks: 40,000 bytes in, 50,000 long.
  const std::string filler(40000, 'f');
  const std::string longText(50000, 'y');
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
        {2, {}, "a quote left open (text after a closing quote on line 4)"},
        {3, {"A2", "2"}},
        {4, {}, "text after a closing quote"},
        {5, {"A4", "4"}}}},
      {"a NUL byte", "h\nA1,a" + std::string(1, '\0') + "b\nA2,2\n", {{1, {"h"}}, {2, {}, "a NUL byte"}, {3, {"A2", "2"}}}},
      // Bytes that are not UTF-8 are the field's to refuse, naming it.
      {"bytes that are not UTF-8", "h\nA1,\xFF\xFE\nA2,2\n",
       {{1, {"h"}}, {2, {"A1", "\xFF\xFE"}}, {3, {"A2", "2"}}}},
      {"a stray quote on a line across chunks", "h\n" + filler + "\nx\"" + longText + "\nlast\n",
       {{1, {"h"}}, {2, {filler}}, {3, {}, "a stray quote"}, {4, {"last"}}}},
      {"a quote left open on a line across chunks", "h\n" + filler + "\nA1,\"" + longText + "\nA2,2\n",
       {{1, {"h"}}, {2, {filler}}, {3, {}, "a quote left open"}, {4, {"A2", "2"}}}},
  });
}

// A quote opened and never closed on its line runs on over the rows after
// it, until the end, 64 KiB, or a later quote. Whatever closes it, the line
// it opened on is refused alone and every row after it is read.
TEST(CsvRecords, AQuoteLeftOpenIsItsLineAloneWhateverEndsIt) {
  const std::string header = "id,name,city\n";
  expectRead({
      // A stray quote at the end of a later row's name closes it: one record
      // of the header's three fields, its quotes holding whole rows.
      {"closed by a stray quote rows later", header + "A1,\"OPEN,TOWN\nA2,TWO,TOWN\nA3,SMITH\",TOWN\nA4,FOUR,TOWN\n",
       {{1, {"id", "name", "city"}},
        {2, {}, "a quote left open"},
        {3, {"A2", "TWO", "TOWN"}},
        {4, {}, "a stray quote"},
        {5, {"A4", "FOUR", "TOWN"}}}},
      {"closed by a stray quote on the next row", header + "A1,\"OPEN,TOWN\nA2,SMITH\",TOWN\nA3,C,TOWN\n",
       {{1, {"id", "name", "city"}}, {2, {}, "a quote left open"}, {3, {}, "a stray quote"}, {4, {"A3", "C", "TOWN"}}}},
      {"closed into more fields than the header's", header + "A1,\"OPEN\nA2\",B,C,D\nA3,C,TOWN\n",
       {{1, {"id", "name", "city"}}, {2, {}, "a quote left open"}, {3, {}, "a stray quote"}, {4, {"A3", "C", "TOWN"}}}},
      {"closed over a NUL byte", header + "A1,\"OPEN\nA2,X" + std::string(1, '\0') + "Y\",T\nA3,C,TOWN\n",
       {{1, {"id", "name", "city"}}, {2, {}, "a quote left open"}, {3, {}, "a stray quote"}, {4, {"A3", "C", "TOWN"}}}},
      // An address over two lines, a comma in it, stays one record.
      {"a field of two lines stands", header + "A1,\"12 ELM ST,\nAPT 4\",TOWN\nA2,B,C\n",
       {{1, {"id", "name", "city"}}, {2, {"A1", "12 ELM ST,\nAPT 4", "TOWN"}}, {4, {"A2", "B", "C"}}}},
      {"a line past 64 KiB that leaves a quote open", header + "A1,\"" + std::string(70000, 'x') + "\nA2,B,C\n",
       {{1, {"id", "name", "city"}}, {2, {}, "longer than 64 KiB"}, {3, {"A2", "B", "C"}}}},
  });

  // Never closed, over more than 64 KiB of rows.
  std::string text = header + "R0,\"BOB SMITH,TOWN\n";
  std::vector<Got> got = {{1, {"id", "name", "city"}}, {2, {}, "a quote left open (no end within 64 KiB)"}};
  for (int row = 1; row <= 8000; ++row) {
    const std::string id = "R" + std::to_string(row);
    text += id + ",NAME " + std::to_string(row) + ",TOWN\n";
    got.push_back({row + 2, {id, "NAME " + std::to_string(row), "TOWN"}});
  }
  ASSERT_GT(text.size(), 2 * kLongestCsvRecord);
  expectRead({{"never closed", text, got}});
}

TEST(CsvRecords, HandlerStopsTheReading) {
  const Read read = readAll("a\nb\nc\n", 2);
  EXPECT_TRUE(read.status.isOk());
  EXPECT_EQ(read.records, (Records{{"a"}, {"b"}}));
}

TEST(CsvRecords, RecordsAcrossTheReadChunks) {
  // The second record starts 40,000 bytes in and ends past the first 64 KiB read.
  const std::string first(40000, 'a');
  const std::string longField(60000, 'x');
  const Read read = readAll(first + "\n\"" + longField + "\"\nlast\n");
  EXPECT_EQ(read.records, (Records{{first}, {longField}, {"last"}}));
}

// A record past 64 KiB is refused as one record, however many lines its
// quotes hold, and the reading goes on after it.
TEST(CsvRecords, RecordsLongerThan64KiBAreRefusedEachAsARecord) {
  const std::string atLimit(kLongestCsvRecord, 'a');
  const std::string overLimit = atLimit + "a";
  // Quoted, with line ends and doubled quotes that must not end it early.
  const std::string quotedOver = "\"" + std::string(40000, 'q') + "\n\"\"\r\n" + std::string(40000, 'q') + "\"";
  const std::string tooLong = "longer than 64 KiB";
  expectRead({
      {"records at and past the limit",
       "id\n" + atLimit + "\n" + overLimit + "\nnext\n" + quotedOver + ",z\r\n" + overLimit + "\n" + overLimit +
           "\nafter\n" + overLimit,
       {{1, {"id"}},
        {2, {atLimit}},
        {3, {}, tooLong},
        {4, {"next"}},
        {5, {}, tooLong},
        {8, {}, tooLong},
        {9, {}, tooLong},
        {10, {"after"}},
        {11, {}, tooLong}}},
  });
}

}  // namespace
}  // namespace qx
