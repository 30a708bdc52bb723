// SPDX-License-Identifier: GPL-3.0-or-later
// A set of byte strings for the simulated directory. Keys that are a
// directory's names as read are not copied: the set refers to the list's
// shared buffer. Only keys added later are copied, into blocks that are
// never moved, so the set grows without ever holding two copies of itself.
// Open addressing with linear probing; an erase shifts the following keys
// back, so no tombstones pile up over a million renames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "rename/native_names.h"

namespace tramsel::internal {

class NameKeySet {
 public:
  static std::uint64_t HashOf(std::string_view key);

  // Room for `count` keys in all, so that adding them never rehashes.
  void Reserve(std::size_t count);
  // Every name of `names` as a key of its own bytes; names already in the
  // set are skipped. The set keeps the names' buffer.
  void AddNames(const NativeNames& names);
  bool Contains(std::string_view key) const { return Position(key, HashOf(key)) != kNowhere; }
  // Adds a copy of key unless it is there; `hash` is HashOf(key).
  void Insert(std::string_view key, std::uint64_t hash);
  void Insert(std::string_view key) { Insert(key, HashOf(key)); }
  void Erase(std::string_view key);
  std::size_t size() const { return live_; }

  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  // The slot that holds key, or kNowhere.
  std::size_t Position(std::string_view key, std::uint64_t hash) const;
  // Takes out the key at a slot that Position gave.
  void EraseAt(std::size_t position);
  // Brings the slots a question about `hash` starts at into the cache, so
  // that two questions wait for memory together.
  void Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hash)]);
  }

 private:
  // A slot is the key's reference << 32 | the low 32 bits of its hash; 0 is
  // empty. The hash bits give the home slot when rehashing and shifting
  // back, and tell most mismatches apart without touching the key's bytes.
  // A reference below kCopied is 1 + the index of a borrowed name; from it
  // on, the block and offset of a copied key (its length, then its bytes).
  static constexpr std::uint64_t kCopied = std::uint64_t{1} << 31;
  static constexpr int kBlockBits = 16;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;

  // At most seven tenths full: a million names take 11 MiB of slots.
  static std::size_t CapacityFor(std::size_t count) { return count + count * 3 / 7 + 16; }
  // The low 32 bits of a hash (or a slot) spread over the slots.
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash & 0xFFFFFFFF) * slots_.size()) >> 32);
  }
  std::size_t Next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  std::string_view KeyAt(std::uint64_t slot) const;
  std::uint64_t CopyKey(std::string_view key);
  void Place(std::uint64_t slot);
  void Rehash(std::size_t capacity);

  std::vector<std::uint64_t> slots_;
  std::size_t live_ = 0;
  std::vector<NativeNames> borrowed_;
  std::vector<std::size_t> borrowed_ends_;  // where each list's indices end, counted over all
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_used_ = kBlockSize;  // of the last block
};

}  // namespace tramsel::internal
