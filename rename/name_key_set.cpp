#include "internal/name_key_set.h"

#include <bit>
#include <cstring>
#include <functional>

namespace tramsel::detail {

namespace {

std::uint64_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

std::uint64_t Tag(std::uint64_t hash) { return hash & 0xFFFF; }

// The key stored at `offset` of a buffer: its length, then its bytes.
std::string_view KeyIn(const std::string& bytes, std::size_t offset) {
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + offset, sizeof length);
  return {bytes.data() + offset + sizeof length, length};
}

}  // namespace

std::string_view NameKeySet::KeyAt(std::uint64_t slot) const {
  return KeyIn(bytes_, static_cast<std::size_t>((slot >> 16) - 1));
}

std::size_t NameKeySet::Find(std::string_view key, std::uint64_t hash, bool& found) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash >> 16) & mask;
  std::size_t free = slots_.size();
  for (;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == kEmpty) {
      found = false;
      return free != slots_.size() ? free : i;
    }
    if (slot == kErased) {
      if (free == slots_.size()) free = i;
    } else if ((slot & 0xFFFF) == Tag(hash) && KeyAt(slot) == key) {
      found = true;
      return i;
    }
  }
}

void NameKeySet::Rebuild(std::size_t capacity) {
  // Only the live keys move over: erased ones' bytes stay behind.
  const std::vector<std::uint64_t> old = std::move(slots_);
  const std::string old_bytes = std::move(bytes_);
  bytes_.clear();
  bytes_.reserve(old_bytes.size());
  slots_.assign(capacity, kEmpty);
  erased_ = 0;
  live_ = 0;
  for (const std::uint64_t slot : old) {
    if (slot == kEmpty || slot == kErased) continue;
    Insert(KeyIn(old_bytes, static_cast<std::size_t>((slot >> 16) - 1)));
  }
}

void NameKeySet::Reserve(std::size_t count) {
  // Three quarters full at most.
  const std::size_t capacity = std::bit_ceil(count + count / 3 + 16);
  if (capacity > slots_.size()) Rebuild(capacity);
}

bool NameKeySet::Contains(std::string_view key) const {
  if (slots_.empty()) return false;
  bool found = false;
  Find(key, HashOf(key), found);
  return found;
}

void NameKeySet::Insert(std::string_view key) {
  if ((live_ + erased_ + 1) * 4 > slots_.size() * 3) {
    // Erased slots are dropped; the table grows only when live keys need it.
    Rebuild(std::bit_ceil((live_ + 1) * 2 + 16));
  }
  const std::uint64_t hash = HashOf(key);
  bool found = false;
  const std::size_t i = Find(key, hash, found);
  if (found) return;
  if (slots_[i] == kErased) --erased_;
  const std::uint64_t offset = bytes_.size();
  const auto length = static_cast<std::uint32_t>(key.size());
  bytes_.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes_ += key;
  slots_[i] = ((offset + 1) << 16) | Tag(hash);
  ++live_;
}

void NameKeySet::Erase(std::string_view key) {
  if (slots_.empty()) return;
  bool found = false;
  const std::size_t i = Find(key, HashOf(key), found);
  if (!found) return;
  slots_[i] = kErased;
  --live_;
  ++erased_;
}

}  // namespace tramsel::detail
