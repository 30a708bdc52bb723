// SPDX-License-Identifier: GPL-3.0-or-later
// One record per list entry, what a rename command did with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <system_error>
#include <type_traits>
#include <vector>

#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel {

namespace internal {
struct OutcomesFiller;
}

enum class OutcomeKind : std::uint8_t {
  kPlanned,    // a new name is made; the file system has not answered yet
  kRenamed,    // the file system made the rename
  kUnchanged,  // the new name equals the old one: nothing to ask the disk
  kSkipped,    // the program's own executable
  kFailed,     // the file system refused; see refusal and system_error
};

// One outcome with its names as texts, for those who read a few of them.
struct Outcome {
  Text old_name;
  Text new_name;
  OutcomeKind kind = OutcomeKind::kUnchanged;
  Refusal refusal = Refusal::kNone;
  std::error_code system_error;
};

// What is kept per entry, 20 bytes. The names are not copied: the old one
// is the entry's, the new one lies in a buffer of the Outcomes, after its
// length.
struct OutcomeRecord {
  std::uint32_t entry = 0;  // index into the entries the command was given
  std::uint32_t chunk = 0;  // where the new name is, when it has its own
  std::uint32_t offset = 0;
  OutcomeKind kind = OutcomeKind::kUnchanged;
  bool own_new_name = false;  // else the new name is the old one
  Refusal refusal = Refusal::kNone;

  std::error_code SystemError() const;
  void SetSystemError(std::error_code code);

 private:
  // The file systems answer in the generic or the system category, or
  // with a Windows name rule; the category is kept as which of the three
  // (0: no error).
  std::uint8_t error_category_ = 0;
  std::int32_t error_value_ = 0;
};

// The outcomes of one command, in its order, with the names as the file
// system holds them.
class Outcomes {
 public:
  Outcomes() = default;
  explicit Outcomes(NativeNames entries) : entries_(std::move(entries)) {}

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const OutcomeRecord& Record(std::size_t i) const { return records_[i]; }
  NativeView OldName(std::size_t i) const { return entries_.Native(records_[i].entry); }
  NativeView NewName(std::size_t i) const {
    const OutcomeRecord& record = records_[i];
    if (!record.own_new_name) return OldName(i);
    const NativeChar* at = chunks_[record.chunk].data() + record.offset;
    // A unit of length, or kLongName and four units of a byte each.
    if (UnitValue(*at) != kLongName) return {at + 1, UnitValue(*at)};
    std::size_t length = 0;
    for (int k = 4; k >= 1; --k) length = length << 8 | UnitValue(at[k]);
    return {at + 5, length};
  }

  // Decoded, one at a time or all.
  Outcome operator[](std::size_t i) const;
  Outcome back() const { return (*this)[size() - 1]; }
  operator std::vector<Outcome>() const;  // NOLINT(google-explicit-constructor)

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Outcome;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Outcome;
    const_iterator(const Outcomes* outcomes, std::size_t at) : outcomes_(outcomes), at_(at) {}
    Outcome operator*() const { return (*outcomes_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    const Outcomes* outcomes_;
    std::size_t at_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  // The commands fill them (internal/rename_walk.h).
  friend struct internal::OutcomesFiller;
  void Prepare(std::size_t count, std::size_t chunks);
  void SetNewName(std::size_t i, std::size_t chunk, NativeView name);

  // The largest length one unit holds on every platform.
  static constexpr std::size_t kLongName = 0xFF;
  static std::size_t UnitValue(NativeChar unit) {
    return static_cast<std::make_unsigned_t<NativeChar>>(unit) & 0xFF;
  }
  NativeNames entries_;
  std::vector<NativeString> chunks_;
  std::vector<OutcomeRecord> records_;
};

}  // namespace tramsel
