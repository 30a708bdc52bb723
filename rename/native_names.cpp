// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/native_names.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "internal/parallel_for.h"
#include "internal/tuning.h"

namespace tramsel {

#ifdef _WIN32
// Converts between Text and the platform's native strings, and keeps a list of names as one shared
// buffer of units plus one 64-bit span per name. A span holds the name's start in the bits above
// kLengthBits and its length in the bits below. Builder gathers units and spans, and Build freezes
// both into const storage. Select copies chosen names into new storage, and Texts converts a whole
// list back.
Text FromNative(NativeView name) {
  return FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size()));
}

void ToNative(const Text& text, NativeString& name) {
  std::u16string units;
  ToUtf16(text, units);
  name.assign(units.begin(), units.end());
}
#else
Text FromNative(NativeView name) { return FromUtf8(name); }

void ToNative(const Text& text, NativeString& name) { ToUtf8(text, name); }
#endif

NativeString ToNative(const Text& text) {
  NativeString name;
  ToNative(text, name);
  return name;
}

namespace {

const std::shared_ptr<const NativeString>& NoUnits() {
  static const auto units = std::make_shared<const NativeString>();
  return units;
}

}  // namespace

// Lists without names share one static storage, so storage_ is set here too and readers need no
// null check.
NativeNames::NativeNames() {
  static const auto empty = std::make_shared<const Storage>(Storage{NoUnits(), {}});
  storage_ = empty;
}

NativeNames::NativeNames(const std::vector<Text>& names) {
  Builder builder;
  NativeString name;
  for (const Text& text : names) {
    ToNative(text, name);
    builder.Append(name);
  }
  *this = builder.Build();
}

std::vector<Text> NativeNames::Texts() const {
  std::vector<Text> texts;
  texts.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) texts.push_back((*this)[i]);
  return texts;
}

NativeNames NativeNames::Select(const std::vector<std::uint32_t>& indices) const {
  // Where each name goes, in one pass; then the names, each a read from
  // somewhere else in memory: a long list on a few threads at once.
  std::vector<std::uint64_t> spans(indices.size());
  std::uint64_t units = 0;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    // at() throws for an index outside the list, before anything is copied; the copying below then
    // indexes unchecked.
    const std::uint64_t length = storage_->spans.at(indices[k]) & kLengthMask;
    // Names of 3 and 5 units get the starts 0 and 3, and units ends at 8.
    spans[k] = (units << kLengthBits) | length;
    units += length;
  }
  auto selected = std::make_shared<NativeString>(static_cast<std::size_t>(units), '\0');
  // Each k writes only the range its own span gives it, in a buffer already at full size, so the
  // threads need no lock.
  const auto copy = [&](std::size_t begin, std::size_t end) {
    auto* to = selected->data();
    const auto* from = storage_->units->data();
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint64_t span = storage_->spans[indices[k]];
      std::copy_n(from + (span >> kLengthBits), static_cast<std::size_t>(span & kLengthMask),
                  to + (spans[k] >> kLengthBits));
    }
  };
  internal::ParallelForRanges(indices.size(), internal::kNamesPerCopyingThread, copy);
  return NativeNames(
      std::make_shared<const Storage>(Storage{std::move(selected), std::move(spans)}));
}

NativeNames::Builder::Builder() : units_(std::make_shared<NativeString>()) {}

void NativeNames::Builder::Reserve(std::size_t names, std::size_t units) {
  spans_.reserve(names);
  units_->reserve(units);
}

void NativeNames::Builder::Append(NativeView name) {
  // No file system has names of 16 million units; a text that long is cut
  // rather than corrupting its neighbours.
  if (name.size() > kLengthMask) name = name.substr(0, kLengthMask);
  // The start is the buffer's size before the append, so the span must be made first.
  spans_.push_back((static_cast<std::uint64_t>(units_->size()) << kLengthBits) | name.size());
  units_->append(name);
}

NativeNames NativeNames::Builder::Build() {
  std::shared_ptr<const NativeString> units = std::move(units_);
  auto storage = std::make_shared<const Storage>(Storage{std::move(units), std::move(spans_)});
  // The move left units_ null, and Append would dereference it; a fresh buffer makes the builder
  // usable again.
  units_ = std::make_shared<NativeString>();
  spans_.clear();
  return NativeNames(std::move(storage));
}

}  // namespace tramsel
