/*
 * Tests the stored date with real files in a temporary folder and a clock the test moves by hand.
 * Each call of store() builds a fresh StoredDate on the same folder, which plays the part of a
 * later program; keeping one object plays a single run. Expected dates come from strftime on the
 * same local time zone, so the tests do not depend on the zone of the machine. Separate fixtures
 * check how the state folder is chosen from the environment and how a home folder is found in a
 * passwd file.
 */
#include "date/stored_date.h"

#include "date/calendar_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qx {
namespace {

namespace fs = std::filesystem;

// A fixed moment, 08:00 UTC of its day: 1800000000 leaves 28800 seconds after whole days.
constexpr std::time_t kMoment = 1800000000;
constexpr std::time_t kOneDay = 24 * 60 * 60;

// The machine's date at `moment`, as the system's own formatter gives it.
std::string machineDate(std::time_t moment) {
  // Goes through strftime rather than dateText, so that an error in the date code under test
  // cannot hide in the expected value.
  std::tm local{};
  localtime_r(&moment, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// The store's date as a heading prints it.
std::string shown(StoredDate& date) { return dateText(date.today()); }
// Takes a temporary such as store(); inside, `date` is a named object, so the call goes to the
// overload above and does not recurse.
std::string shown(StoredDate&& date) { return shown(date); }
// A typed date handed to the store: false when the text is no date or the
// store cannot keep it.
bool set(StoredDate& date, std::string_view typed) {
  // When the text is no date, && stops before setToday, so nothing is written.
  std::optional<CalendarDate> parsed = parseDateText(typed);
  return parsed && date.setToday(*parsed).isOk();
}
bool set(StoredDate&& date, std::string_view typed) { return set(date, typed); }

// Gives each test its own root folder and clock. store() hands out objects whose clock refers to
// this fixture, so they must not outlive the test.
class StoredDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quorvalex-state-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Named but not created: the first successful setting has to make both levels itself.
    folder_ = root_ + "/state/quorvalex";
  }
  void TearDown() override { fs::remove_all(root_); }

  StoredDate store(std::string folder = "") {
    // The lambda reads now_ at each call, so a test that changes now_ moves the clock of stores it
    // has already built.
    return StoredDate(folder.empty() ? folder_ : folder, [this] { return now_; });
  }
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    // The folder must exist, as this form of directory_iterator throws otherwise.
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }
  void damage(std::string_view text) {
    fs::create_directories(folder_);
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // store reads it.
    std::ofstream(fs::path(folder_) / StoredDate::kFileName, std::ios::binary) << text;
  }

  std::string root_;
  std::string folder_;
  std::time_t now_ = kMoment;
};

TEST_F(StoredDateTest, WithoutASetDateItIsTheMachinesDate) {
  EXPECT_EQ(shown(store()), machineDate(kMoment));
  EXPECT_FALSE(fs::exists(folder_)) << "reading creates nothing";
}

// The offset is fixed when the date is set; from then on one machine day is one day of the suite's
// date. 365 days after 03-02-1984 is 03-02-1985, because the leap day of 1984 already lies behind.
TEST_F(StoredDateTest, SetDateIsReadBackAndMovesOnWithTheMachine) {
  StoredDate date = store();
  ASSERT_TRUE(set(date, "03-01-1984"));
  EXPECT_EQ(shown(date), "03-01-1984");
  now_ += kOneDay;
  EXPECT_EQ(shown(date), "03-02-1984");
  now_ += 365 * kOneDay;
  EXPECT_EQ(shown(date), "03-02-1985");
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"date-offset"}) << "no temporary file left";
}

TEST_F(StoredDateTest, LaterProgramSeesTheDateAnEarlierOneSet) {
  // The object that sets the date is gone at the end of the line, so the next line can get it from
  // the file alone.
  ASSERT_TRUE(set(store(), "12-31-99"));
  EXPECT_EQ(shown(store()), "12-31-1999");
  ASSERT_TRUE(set(store(), "02-29-2000"));
  EXPECT_EQ(shown(store()), "02-29-2000");
  // Setting the machine's own date again gives no offset at all.
  ASSERT_TRUE(set(store(), machineDate(kMoment)));
  // Three days later the date must still equal the machine's, which holds for an offset of 0 and
  // no other.
  now_ += 3 * kOneDay;
  EXPECT_EQ(shown(store()), machineDate(kMoment + 3 * kOneDay));
}

TEST_F(StoredDateTest, TextThatIsNoDateChangesNothing) {
  // One object is used throughout, so the last check also shows that the offset it holds in memory
  // survived the refusals.
  StoredDate date = store();
  ASSERT_TRUE(set(date, "03-01-1984"));
  for (const char* text : {"", "02-30-1984", "1984-03-01", "3-1-84", "TOMORROW"}) {
    EXPECT_FALSE(set(date, text)) << text;
  }
  EXPECT_EQ(shown(date), "03-01-1984");
}

TEST_F(StoredDateTest, DamagedFileMeansNoOffset) {
  // Covers an empty file, text, digits with a tail, a lone sign, a number too big for 64 bits and
  // one just over the largest offset. The explicit length keeps the NUL byte in the string. The
  // 4096 digits reach the parser cut to 32, which still overflow.
  const std::string cases[] = {
      "",
      "garbage\n",
      "12abc\n",
      "-\n",
      "99999999999999999999999\n",
      "4000001\n",
      std::string("\0\xff\x01", 3),
      std::string(4096, '7'),
  };
  for (const std::string& text : cases) {
    // PrintToString escapes unprintable bytes, and 30 characters keep the trace of the long case
    // short.
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 30)));
    damage(text);
    EXPECT_EQ(shown(store()), machineDate(kMoment));
  }
  damage("-10\n");
  EXPECT_EQ(shown(store()), machineDate(kMoment - 10 * kOneDay)) << "a sound file still counts";
}

// The three folders fail at different steps: the first two when the folder is to be created, the
// last at the rename, after the temporary file has been written. That is why the last one is also
// searched for leftovers.
TEST_F(StoredDateTest, FolderThatCannotTakeTheFileMakesSettingFail) {
  std::ofstream(root_ + "/plain") << "not a folder";
  fs::create_directories(folder_);
  fs::create_directory(folder_ + "/date-offset");  // a folder where the file should go
  for (const std::string& folder : {root_ + "/plain/quorvalex", std::string("/proc/quorvalex"), folder_}) {
    SCOPED_TRACE(folder);
    StoredDate date = store(folder);
    EXPECT_FALSE(set(date, "03-01-1984"));
    EXPECT_EQ(shown(date), machineDate(kMoment));
  }
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"date-offset"}) << "no temporary file left";
}

// The file reader of the store with every read counted.
struct CountedReads {
  int reads = 0;
  StoredDate::FileReader reader() {
    // Captures `this`, so the counter must outlive the store it is given to; the tests declare it
    // first.
    return [this](const std::string& path, size_t limit) {
      ++reads;
      return StoredDate::fileReader()(path, limit);
    };
  }
};

// One second before local midnight of the day `moment` falls on.
std::time_t lastSecondOfDay(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  // Lets mktime work out whether daylight saving time holds at the new hour instead of keeping the
  // flag of the old one.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST_F(StoredDateTest, OffsetFileIsReadOnceARunAndTheClockAtEveryDate) {
  damage("-10\n");
  now_ = lastSecondOfDay(kMoment);
  CountedReads counted;
  StoredDate date(folder_, [this] { return now_; }, counted.reader());
  // The constructor takes the folder and the two functions and calls neither.
  EXPECT_EQ(counted.reads, 0) << "nothing is read before the date is asked for";

  EXPECT_EQ(shown(date), machineDate(now_ - 10 * kOneDay));
  now_ += 2;  // past midnight: every heading from now on has the new day
  EXPECT_EQ(shown(date), machineDate(now_ - 10 * kOneDay));
  // Guards the test itself: without a real change of day, the check above would prove nothing
  // about midnight.
  EXPECT_NE(machineDate(now_), machineDate(now_ - 2));
  // Fifty more dates must not add a read, as the offset is kept after the first.
  for (int heading = 0; heading < 50; ++heading) (void)date.today();
  EXPECT_EQ(counted.reads, 1);

  // Its own setting holds at once, without reading the file again.
  ASSERT_TRUE(set(date, "03-01-1984"));
  EXPECT_EQ(shown(date), "03-01-1984");
  // store() uses the default reader, so this read of the file does not show in the counter.
  EXPECT_EQ(shown(store()), "03-01-1984") << "and is kept for later runs";
  EXPECT_EQ(counted.reads, 1);
}

// The first date finds no file and keeps an offset of 0. The failed setting must leave that 0 in
// place, and the date after it must not try the file again, so one read is counted.
TEST_F(StoredDateTest, SettingThatFailsKeepsTheDateOfTheRun) {
  std::ofstream(root_ + "/plain") << "not a folder";
  CountedReads counted;
  StoredDate date(root_ + "/plain/quorvalex", [this] { return now_; }, counted.reader());
  EXPECT_EQ(shown(date), machineDate(kMoment));
  EXPECT_FALSE(set(date, "03-01-1984"));
  EXPECT_EQ(shown(date), machineDate(kMoment));
  EXPECT_EQ(counted.reads, 1);
}

// Saves the environment variables that stateFolder depends on and puts them back, since the
// environment is shared by all tests of the process.
class StateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // saved_ runs parallel to kNames; nothing saved means that the variable was unset and is unset
    // again.
    for (size_t i = 0; i < std::size(kNames); ++i) set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // Null removes the variable, which differs from an empty value. Within this fixture the name
  // hides the free `set` for dates.
  static void set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  static constexpr const char* kNames[] = {"QUORVALEX_STATE_DIR", "XDG_STATE_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(StateFolderTest, OwnSettingThenXdgThenHome) {
  struct Case {
    const char* own;
    const char* xdg;
    const char* home;
    std::string folder;
  };
  // An empty variable must count as an unset one: "" for the first falls through to the second,
  // and "" for the second to the home folder. The suite's own variable is taken as it is, with no
  // folder name added.
  const Case cases[] = {
      {"/srv/qx", "/x/state", "/home/ann", "/srv/qx"},
      {nullptr, "/x/state", "/home/ann", "/x/state/quorvalex"},
      {"", "/x/state", "/home/ann", "/x/state/quorvalex"},
      {nullptr, nullptr, "/home/ann", "/home/ann/.local/state/quorvalex"},
      {nullptr, "", "/home/ann", "/home/ann/.local/state/quorvalex"},
  };
  for (const Case& c : cases) {
    set("QUORVALEX_STATE_DIR", c.own);
    set("XDG_STATE_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(stateFolder(), c.folder);
  }
}

// A passwd file written for the test: each user's home is its sixth field.
TEST(HomeFolderInTest, FindsTheUsersEntryOrNothing) {
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "qx-passwd";
  // The stream is a temporary, so the file is complete and closed before the first lookup. The
  // last entry has an empty fifth field, which must not shift its home.
  std::ofstream(file) << "root:x:0:0:root:/root:/bin/bash\n"
                         "ann:x:1000:1000:Ann Lee,,,:/home/ann:/bin/bash\n"
                         "bob:x:1001:1001::/srv/bob:/usr/sbin/nologin\n";
  struct Case {
    uid_t uid;
    const char* home;
  };
  const Case cases[] = {{0, "/root"}, {1000, "/home/ann"}, {1001, "/srv/bob"}, {4242, ""}};
  for (const Case& c : cases) EXPECT_EQ(homeFolderIn(file.string(), c.uid), c.home) << c.uid;
  // A file that cannot be opened gives the same empty answer as an unknown user.
  EXPECT_EQ(homeFolderIn((file.string() + ".missing"), 0), "");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace qx
