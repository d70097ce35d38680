#include "cli/csv_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qx {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct Read {
  Records records;
  Status status;
};

// A record too long to be read stands in `records` as {"TOO LONG"}.
Read readAll(std::string text, size_t stopAfter = 1000) {
  Read read;
  // A file with a descriptor, which the reader reads from.
  std::FILE* stream = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), stream);
  std::rewind(stream);
  read.status = readCsvRecords(
      stream,
      [&](std::vector<std::string>& fields) {
        read.records.push_back(fields);
        return read.records.size() < stopAfter;
      },
      [&] {
        read.records.push_back({"TOO LONG"});
        return true;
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
      {"\xEF\xBB\xBFid,name\nx,\xEF\xBB\xBF\n", {{"id", "name"}, {"x", "\xEF\xBB\xBF"}}},  // a leading mark only
  };
  for (const RecordCase& c : cases) {
    const Read read = readAll(c.text);
    EXPECT_TRUE(read.status.isOk()) << c.text << read.status;
    EXPECT_EQ(read.records, c.records) << c.text;
  }
}

TEST(CsvRecords, MalformedRecordStopsTheReadingAfterTheGoodOnes) {
  for (const std::string text : {"a,b\n1,\"open\n", "a,b\n1,x\"y\"\n"}) {
    const Read read = readAll(text);
    EXPECT_FALSE(read.status.isOk()) << text;
    EXPECT_EQ(read.status.reason().substr(0, 9), "record 2:") << read.status;
    ASSERT_GE(read.records.size(), 1u);
    EXPECT_EQ(read.records[0], (std::vector<std::string>{"a", "b"}));
  }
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

TEST(CsvRecords, RecordsLongerThan64KiBAreRefusedEachAsARecord) {
  const std::string atLimit(kLongestCsvRecord, 'a');
  const std::string overLimit = atLimit + "a";
  // Quoted, with line ends and doubled quotes that must not end it early.
  const std::string quotedOver = "\"" + std::string(40000, 'q') + "\n\"\"\r\n" + std::string(40000, 'q') + "\"";
  const Read read = readAll("id\n" + atLimit + "\n" + overLimit + "\nnext\n" + quotedOver + ",z\r\n" +
                            overLimit + "\n" + overLimit + "\nafter\n" + overLimit);
  EXPECT_TRUE(read.status.isOk()) << read.status;
  EXPECT_EQ(read.records, (Records{{"id"}, {atLimit}, {"TOO LONG"}, {"next"}, {"TOO LONG"}, {"TOO LONG"},
                                   {"TOO LONG"}, {"after"}, {"TOO LONG"}}));
  // A refused record still counts in the numbers of the later ones.
  const Read malformed = readAll(overLimit + "\na\nb\"c\n");
  EXPECT_EQ(malformed.status.reason().substr(0, 9), "record 3:") << malformed.status;
}

}  // namespace
}  // namespace qx
