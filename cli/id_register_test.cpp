#include "cli/id_register.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace qx {
namespace {

// Ids as a portfolio gives them, repeats among them: each answer against a
// map that keeps every id whole, which is what the register stands in for.
void expectLikeAMapOfEveryId(IdRegister& ids, int rows, unsigned seed) {
  std::mt19937 random(seed);
  std::unordered_map<std::string, long> every;
  std::vector<std::string> given;
  int repeats = 0;
  for (long row = 1; row <= rows; ++row) {
    // One row in ten repeats an id given before; the rest are new.
    const bool repeat = row > 1 && random() % 10 == 0;
    const std::string id = repeat ? given[random() % given.size()] : "L-" + std::to_string(row);
    given.push_back(id);
    const auto [first, isNew] = every.try_emplace(id, row);
    const std::optional<long> told = ids.firstRowOf(id, row);
    if (isNew) {
      ASSERT_FALSE(told) << "row " << row << " " << id;
    } else {
      ASSERT_EQ(told, first->second) << "row " << row << " " << id;
      ++repeats;
    }
  }
  EXPECT_GT(repeats, rows / 20);
}

TEST(IdRegister, TellsEachRepeatWithItsFirstRowInSixteenBytesAnId) {
  IdRegister ids;
  expectLikeAMapOfEveryId(ids, 300000, 7);
  EXPECT_TRUE(ids.spooledToFile());
  EXPECT_LE(static_cast<double>(ids.tableBytes()) / static_cast<double>(ids.ids()), 16.0);
}

// Every id of the same hash: each is told from the others by its bytes
// alone, which the spool gives back; as many as fill the table and grow it.
uint64_t sameForEvery(std::string_view) { return 42; }
uint64_t byLength(std::string_view id) { return id.size(); }

TEST(IdRegister, IdsWhoseHashesMeetAreToldApartByTheirBytes) {
  for (IdRegister::IdHash hash : {sameForEvery, byLength}) {
    IdRegister ids(hash);
    expectLikeAMapOfEveryId(ids, 1000, 11);
  }
}

// Bytes a CSV field may hold, and ids as long as a record: exact too.
TEST(IdRegister, LongIdsAndAnyBytesAreKeptWhole) {
  IdRegister ids(sameForEvery);
  const std::string longId(64 * 1024 - 1, 'x');
  const std::vector<std::string> given = {longId, longId + "y", std::string("a\nb\r\"c", 6), "a", "", "\xC3\xA9"};
  for (size_t i = 0; i < given.size(); ++i) EXPECT_FALSE(ids.firstRowOf(given[i], static_cast<long>(i + 1)));
  for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(ids.firstRowOf(given[i], 100), static_cast<long>(i + 1));
}

// Where no temporary file can be made the ids are kept in memory: the
// same answers.
TEST(IdRegister, WithoutATemporaryFolderTheIdsStayInMemory) {
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before != nullptr ? before : "";
  setenv("TMPDIR", "/nonexistent/quorvalex-test", 1);
  IdRegister ids;
  if (before != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(ids.spooledToFile());
  expectLikeAMapOfEveryId(ids, 20000, 3);
}

}  // namespace
}  // namespace qx
