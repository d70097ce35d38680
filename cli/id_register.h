#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The bytes of the ids a portfolio has given, one after the other, in a
// temporary file of its own (removed from its folder at once, so nothing
// is left behind however the run ends), or in memory when no such file
// can be made or written: read back only to tell two ids apart exactly.
// Not copied: it owns its file. One thread at a time.
class IdSpool {
 public:
  IdSpool();
  ~IdSpool();
  IdSpool(const IdSpool&) = delete;
  IdSpool& operator=(const IdSpool&) = delete;

  // Appends `bytes`; returns the offset they start at.
  uint64_t append(std::string_view bytes);
  // Up to `size` bytes from `offset` on (fewer at the end).
  std::string read(uint64_t offset, size_t size) const;
  uint64_t size() const { return flushed_ + pending_.size(); }
  // Whether the bytes are in a file, not in memory.
  bool inFile() const { return fd_ >= 0; }

 private:
  void flush();
  void moveToMemory();

  int fd_ = -1;
  uint64_t flushed_ = 0;  // bytes in the file, or in memory_
  std::string pending_;   // appended bytes not yet written out
  std::string memory_;    // every flushed byte, once the file is given up
};

// The ids of a portfolio's rows so far, to find a repeated one, in at
// most 16 bytes an id however long the ids are. Each id is kept as an
// 8-byte slot of a hash table: 24 bits of its 64-bit hash and where its
// row number and bytes stand in an IdSpool. A slot whose bits match is
// checked against those bytes, so a repeat is told exactly: two different
// ids are never taken for one, however their hashes meet. The table is at
// most 4/5 full and grows by half, rebuilt from the spool (the old table
// let go first), so it takes 10 to 15 bytes an id. The spool takes the
// ids' bytes and two or three more each, on disk.
// One thread at a time.
class IdRegister {
 public:
  // The 64-bit hash of an id; a test gives a poor one to make them meet.
  using IdHash = uint64_t (*)(std::string_view id);
  static uint64_t standardHash(std::string_view id);

  explicit IdRegister(IdHash hash = standardHash);

  // The row that gave `id` first; nothing when no row before did, and then
  // `row` is kept as the one that gave it.
  std::optional<long> firstRowOf(std::string_view id, long row);

  // The bytes the table holds, for the benchmark's account of memory.
  size_t tableBytes() const { return slots_.size() * sizeof(uint64_t); }
  size_t ids() const { return count_; }
  bool spooledToFile() const { return spool_.inFile(); }

 private:
  struct Entry {
    long row = 0;
    std::string id;
    uint64_t end = 0;  // the offset after it
  };
  Entry entryAt(uint64_t offset) const;
  size_t homeOf(uint64_t hash) const;
  // Puts the slot in the first free place from the hash's home on.
  void place(uint64_t hash, uint64_t slot);
  void grow();

  IdHash hash_;
  IdSpool spool_;
  std::vector<uint64_t> slots_;  // 0 is a free slot
  size_t count_ = 0;
};

}  // namespace qx
