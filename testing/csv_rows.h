#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qx {

// For tests: the command's CSV read back, rows of unquoted cells.
using CsvCells = std::vector<std::string>;

// The rows after the header, which goes to `header` when given.
inline std::vector<CsvCells> csvRowsOf(const std::string& text, CsvCells* header = nullptr) {
  std::vector<CsvCells> rows;
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    CsvCells cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    if (first && header != nullptr) *header = cells;
    if (!first) rows.push_back(cells);
    first = false;
  }
  return rows;
}

// The rows after the header, each cell by its column's name.
inline std::vector<std::map<std::string, std::string>> csvRecordsOf(const std::string& text) {
  CsvCells header;
  std::vector<std::map<std::string, std::string>> records;
  for (const CsvCells& row : csvRowsOf(text, &header)) {
    std::map<std::string, std::string>& record = records.emplace_back();
    for (size_t i = 0; i < header.size() && i < row.size(); ++i) record[header[i]] = row[i];
  }
  return records;
}

// A two-place figure ("1610.46") as whole cents (161046).
inline int64_t centsOf(const std::string& figure) {
  const size_t point = figure.find('.');
  EXPECT_TRUE(point != std::string::npos && figure.size() - point == 3) << figure;
  return std::stoll(figure.substr(0, point) + figure.substr(point + 1));
}

}  // namespace qx
