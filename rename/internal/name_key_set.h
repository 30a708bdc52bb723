// A set of byte strings for the simulated directory: every key in one
// buffer, open addressing over offsets into it. A million names cost two
// allocations, not a million, and nothing is freed name by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tramsel::detail {

class NameKeySet {
 public:
  void Reserve(std::size_t count);
  bool Contains(std::string_view key) const;
  // Adds a key that is not in the set yet.
  void Insert(std::string_view key);
  void Erase(std::string_view key);
  std::size_t size() const { return live_; }

 private:
  static constexpr std::uint64_t kEmpty = 0;
  static constexpr std::uint64_t kErased = 1;

  // The slot that holds key, or the first free one its probe reached.
  std::size_t Find(std::string_view key, std::uint64_t hash, bool& found) const;
  std::string_view KeyAt(std::uint64_t slot) const;
  void Rebuild(std::size_t capacity);

  // Each key as four bytes of length and the bytes themselves; a slot holds
  // (offset + 1) << 16 with 16 bits of the hash below, so most mismatches
  // are told without touching the buffer.
  std::string bytes_;
  std::vector<std::uint64_t> slots_;
  std::size_t live_ = 0;
  std::size_t erased_ = 0;
};

}  // namespace tramsel::detail
