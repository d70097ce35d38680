#include "cli/id_register.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace qx {
namespace {

constexpr size_t kPendingBytes = 1 << 16;
constexpr size_t kFirstSlots = 1024;
// A slot: the hash's low 24 bits above the spool offset plus one (0 is a
// free slot), which has 40 bits: a spool of up to a terabyte.
constexpr int kOffsetBits = 40;
constexpr uint64_t kOffsetMask = (uint64_t{1} << kOffsetBits) - 1;
constexpr uint64_t kTagMask = (uint64_t{1} << (64 - kOffsetBits)) - 1;

uint64_t tagOf(uint64_t hash) { return hash & kTagMask; }
uint64_t slotOf(uint64_t hash, uint64_t offset) { return (tagOf(hash) << kOffsetBits) | (offset + 1); }
uint64_t offsetOf(uint64_t slot) { return (slot & kOffsetMask) - 1; }
uint64_t tagOfSlot(uint64_t slot) { return slot >> kOffsetBits; }

// A temporary file in TMPDIR (else /tmp) with no name: gone when closed.
int anonymousFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without O_TMPFILE: a named file, removed at once.
  std::string name = std::string(folder) + "/quorvalex-ids-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

void appendNumber(std::string& out, uint64_t value) {
  do {
    const auto low = static_cast<char>(value & 0x7F);
    value >>= 7;
    out += static_cast<char>(low | (value != 0 ? 0x80 : 0));
  } while (value != 0);
}

// A number of appendNumber at `at`, moved past; nothing when `bytes` end first.
std::optional<uint64_t> numberAt(std::string_view bytes, size_t& at) {
  uint64_t value = 0;
  for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace

IdSpool::IdSpool() : fd_(anonymousFile()) { pending_.reserve(kPendingBytes); }

IdSpool::~IdSpool() {
  if (fd_ >= 0) ::close(fd_);
}

uint64_t IdSpool::append(std::string_view bytes) {
  const uint64_t offset = size();
  pending_ += bytes;
  if (pending_.size() >= kPendingBytes) flush();
  return offset;
}

void IdSpool::flush() {
  if (fd_ < 0) {
    memory_ += pending_;
  } else {
    size_t done = 0;
    while (done < pending_.size()) {
      const ssize_t wrote = ::pwrite(fd_, pending_.data() + done, pending_.size() - done,
                                     static_cast<off_t>(flushed_ + done));
      if (wrote > 0) {
        done += static_cast<size_t>(wrote);
      } else if (wrote < 0 && errno == EINTR) {
        continue;
      } else {
        // A full disk: what the file holds moves to memory with the rest.
        moveToMemory();
        memory_ += pending_;
        break;
      }
    }
  }
  flushed_ += pending_.size();
  pending_.clear();
}

void IdSpool::moveToMemory() {
  memory_.resize(flushed_);
  size_t done = 0;
  while (done < flushed_) {
    const ssize_t got = ::pread(fd_, memory_.data() + done, flushed_ - done, static_cast<off_t>(done));
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (!(got < 0 && errno == EINTR)) {
      break;
    }
  }
  ::close(fd_);
  fd_ = -1;
}

std::string IdSpool::read(uint64_t offset, size_t size) const {
  std::string bytes;
  const uint64_t end = std::min<uint64_t>(offset + size, this->size());
  if (offset >= end) return bytes;
  bytes.resize(static_cast<size_t>(end - offset));
  size_t done = 0;
  // The flushed part from the file or memory, the rest from what is pending.
  while (offset + done < std::min(end, flushed_)) {
    const size_t want = static_cast<size_t>(std::min(end, flushed_) - offset - done);
    if (fd_ < 0) {
      memory_.copy(bytes.data() + done, want, static_cast<size_t>(offset + done));
      done += want;
      break;
    }
    const ssize_t got = ::pread(fd_, bytes.data() + done, want, static_cast<off_t>(offset + done));
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (!(got < 0 && errno == EINTR)) {
      bytes.resize(done);
      return bytes;
    }
  }
  if (offset + done < end) {
    pending_.copy(bytes.data() + done, static_cast<size_t>(end - offset - done),
                  static_cast<size_t>(offset + done - flushed_));
  }
  return bytes;
}

uint64_t IdRegister::standardHash(std::string_view id) { return std::hash<std::string_view>{}(id); }

IdRegister::IdRegister(IdHash hash) : hash_(hash), slots_(kFirstSlots, 0) {}

size_t IdRegister::homeOf(uint64_t hash) const {
  // The hash's high half scaled to the table: any size, no division.
  return static_cast<size_t>(((hash >> 32) * slots_.size()) >> 32);
}

void IdRegister::place(uint64_t hash, uint64_t slot) {
  for (size_t at = homeOf(hash);; at = at + 1 == slots_.size() ? 0 : at + 1) {
    if (slots_[at] == 0) {
      slots_[at] = slot;
      return;
    }
  }
}

IdRegister::Entry IdRegister::entryAt(uint64_t offset) const {
  // The row and the length first: at most ten bytes each.
  const std::string head = spool_.read(offset, 20);
  size_t at = 0;
  const std::optional<uint64_t> row = numberAt(head, at);
  const std::optional<uint64_t> length = row ? numberAt(head, at) : std::nullopt;
  if (!length) return Entry{.row = 0, .id = {}, .end = spool_.size()};
  return Entry{.row = static_cast<long>(*row),
               .id = spool_.read(offset + at, static_cast<size_t>(*length)),
               .end = offset + at + *length};
}

std::optional<long> IdRegister::firstRowOf(std::string_view id, long row) {
  const uint64_t hash = hash_(id);
  size_t at = homeOf(hash);
  for (; slots_[at] != 0; at = at + 1 == slots_.size() ? 0 : at + 1) {
    if (tagOfSlot(slots_[at]) != tagOf(hash)) continue;
    Entry earlier = entryAt(offsetOf(slots_[at]));
    if (earlier.id == id) return earlier.row;
  }
  std::string entry;
  appendNumber(entry, static_cast<uint64_t>(row));
  appendNumber(entry, id.size());
  entry += id;
  slots_[at] = slotOf(hash, spool_.append(entry));
  if (++count_ * 5 > slots_.size() * 4) grow();
  return std::nullopt;
}

// Each id's home moves with the size of the table and only its hash says
// where: the ids are read again from the spool, in order and in large
// pieces, into a table half as large again, once the old one is let go.
void IdRegister::grow() {
  constexpr size_t kPiece = 1 << 20;
  const size_t size = slots_.size() + slots_.size() / 2;
  std::vector<uint64_t>().swap(slots_);
  slots_.assign(size, 0);
  for (uint64_t offset = 0; offset < spool_.size();) {
    const std::string piece = spool_.read(offset, kPiece);
    size_t done = 0;
    for (size_t at = 0;;) {
      const std::optional<uint64_t> row = numberAt(piece, at);
      const std::optional<uint64_t> length = row ? numberAt(piece, at) : std::nullopt;
      if (!length || at + *length > piece.size()) break;
      const std::string_view id(piece.data() + at, static_cast<size_t>(*length));
      const uint64_t hash = hash_(id);
      place(hash, slotOf(hash, offset + done));
      at += static_cast<size_t>(*length);
      done = at;
    }
    // A piece that holds no whole entry: the spool could not be read.
    if (done == 0) break;
    offset += done;
  }
}

}  // namespace qx
