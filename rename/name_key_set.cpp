// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/name_key_set.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "internal/tuning.h"

namespace tramsel::internal {

namespace {

constexpr std::uint64_t kHashMask = 0xFFFFFFFF;

std::string_view BytesOf(NativeView name) {
  return {reinterpret_cast<const char*>(name.data()), name.size() * sizeof(NativeChar)};
}

// A caller that asks about a listed name mostly hands that very name, whose
// bytes would cost a cache miss to read.
bool SameKey(std::string_view stored, std::string_view key) {
  return stored.size() == key.size() &&
         (stored.data() == key.data() || std::memcmp(stored.data(), key.data(), key.size()) == 0);
}

// A copied key's length: one byte, or kLongKey and four bytes.
constexpr unsigned char kLongKey = 0xFF;

}  // namespace

std::uint64_t NameKeySet::HashOf(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

std::string_view NameKeySet::KeyAt(std::uint64_t slot) const {
  const std::uint64_t reference = slot >> 32;
  if (reference < kCopied) {
    auto index = static_cast<std::size_t>(reference - 1);
    std::size_t list = 0;
    while (index >= borrowed_ends_[list]) ++list;
    if (list > 0) index -= borrowed_ends_[list - 1];
    return BytesOf(borrowed_[list].Native(index));
  }
  const std::uint64_t place = reference - kCopied;
  const char* at = blocks_[static_cast<std::size_t>(place >> kBlockBits)].get() +
                   static_cast<std::size_t>(place & (kBlockSize - 1));
  if (static_cast<unsigned char>(*at) != kLongKey) {
    return {at + 1, static_cast<unsigned char>(*at)};
  }
  std::uint32_t length = 0;
  std::memcpy(&length, at + 1, sizeof length);
  return {at + 1 + sizeof length, length};
}

std::size_t NameKeySet::Position(std::string_view key, std::uint64_t hash) const {
  if (slots_.empty()) return kNowhere;
  for (std::size_t i = Home(hash);; i = Next(i)) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return kNowhere;
    if (((slot ^ hash) & kHashMask) == 0 && SameKey(KeyAt(slot), key)) return i;
  }
}

void NameKeySet::Place(std::uint64_t slot) {
  std::size_t i = Home(slot);
  while (slots_[i] != 0) i = Next(i);
  slots_[i] = slot;
  ++live_;
}

void NameKeySet::Rehash(std::size_t capacity) {
  // The slots carry their hashes: no key is read, none is copied.
  std::vector<std::uint64_t> old(capacity, 0);
  old.swap(slots_);
  live_ = 0;
  for (const std::uint64_t slot : old) {
    if (slot != 0) Place(slot);
  }
}

void NameKeySet::Reserve(std::size_t count) {
  const std::size_t capacity = CapacityFor(count);
  if (capacity > slots_.size()) Rehash(capacity);
}

void NameKeySet::AddNames(const NativeNames& names) {
  const std::size_t first = borrowed_ends_.empty() ? 0 : borrowed_ends_.back();
  if (names.size() >= kCopied - 1 - first) throw std::length_error("NameKeySet: too many names");
  borrowed_.push_back(names);
  borrowed_ends_.push_back(first + names.size());
  Reserve(live_ + names.size());
  // The slots are reached at random: each name's is fetched while the
  // names before it are placed.
  std::uint64_t hashes[kSlotsFetchedAhead];
  const auto hash_of = [&](std::size_t i) {
    const std::uint64_t hash = HashOf(BytesOf(names.Native(i)));
    Prefetch(hash);
    return hash;
  };
  for (std::size_t i = 0; i < std::min(kSlotsFetchedAhead, names.size()); ++i)
    hashes[i] = hash_of(i);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::uint64_t hash = hashes[i % kSlotsFetchedAhead];
    if (i + kSlotsFetchedAhead < names.size())
      hashes[i % kSlotsFetchedAhead] = hash_of(i + kSlotsFetchedAhead);
    // Equal names stand in a list once for each pattern that matched them.
    if (Position(BytesOf(names.Native(i)), hash) != kNowhere) continue;
    Place(((first + i + 1) << 32) | (hash & kHashMask));
  }
}

std::uint64_t NameKeySet::CopyKey(std::string_view key) {
  const auto length = static_cast<std::uint32_t>(key.size());
  const std::size_t prefix = length < kLongKey ? 1 : 1 + sizeof length;
  const std::size_t needed = prefix + key.size();
  if (block_used_ + needed > kBlockSize) {
    // A key larger than a block gets one of its own, filled by it alone.
    if (blocks_.size() >= (std::size_t{1} << (31 - kBlockBits))) {
      throw std::length_error("NameKeySet: too many new names");
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(needed, kBlockSize)));
    block_used_ = 0;
  }
  char* at = blocks_.back().get() + block_used_;
  if (length < kLongKey) {
    *at = static_cast<char>(length);
  } else {
    *at = static_cast<char>(kLongKey);
    std::memcpy(at + 1, &length, sizeof length);
  }
  std::memcpy(at + prefix, key.data(), key.size());
  const std::uint64_t place = ((blocks_.size() - 1) << kBlockBits) | block_used_;
  block_used_ = std::min(block_used_ + needed, kBlockSize);
  return kCopied + place;
}

void NameKeySet::Insert(std::string_view key, std::uint64_t hash) {
  if (Position(key, hash) != kNowhere) return;
  if (CapacityFor(live_ + 1) > slots_.size()) Rehash(CapacityFor((live_ + 1) * 2));
  Place((CopyKey(key) << 32) | (hash & kHashMask));
}

void NameKeySet::Erase(std::string_view key) {
  const std::size_t position = Position(key, HashOf(key));
  if (position != kNowhere) EraseAt(position);
}

void NameKeySet::EraseAt(std::size_t position) {
  // Each key after the hole that the hole separates from its home slot moves
  // into the hole, until a free slot ends the run. A copied key's bytes stay
  // in their block: a dry run renames each file about once.
  const std::size_t capacity = slots_.size();
  const auto distance = [capacity](std::size_t from, std::size_t to) {
    return to >= from ? to - from : to + capacity - from;
  };
  std::size_t hole = position;
  for (std::size_t i = Next(hole); slots_[i] != 0; i = Next(i)) {
    // Stays when its home lies cyclically in (hole, i].
    if (distance(Home(slots_[i]), i) < distance(hole, i)) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = 0;
  --live_;
}

}  // namespace tramsel::internal
