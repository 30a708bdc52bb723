// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the file system gives them and takes them: bytes on POSIX,
// UTF-16 units on Windows. A list of them lies end to end in one buffer that
// copies of the list share, so a million names are two allocations and a
// name goes back to the file system exactly as it came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rename/text.h"

namespace tramsel {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativeString = std::basic_string<NativeChar>;
using NativeView = std::basic_string_view<NativeChar>;

// Lossless both ways for every name the system gives (see FromUtf8).
Text FromNative(NativeView name);
void ToNative(const Text& text, NativeString& name);  // replaces name
NativeString ToNative(const Text& text);

// Appends a name to a text form that escapes some characters, without
// decoding the name whole: ASCII that `plain` passes and other characters
// that `kept` passes go in as they are, in runs; every other character goes
// to `escape`, one at a time (a byte that is no UTF-8 as its placeholder).
template <typename Plain, typename Kept, typename Escape>
void AppendEscapedName(NativeView name, Plain plain, Kept kept, Escape escape, std::string& out) {
#ifdef _WIN32
  for (const char32_t c : FromNative(name)) {
    if (c < 0x80 ? plain(c) : kept(c)) {
      AppendUtf8(c, out);
    } else {
      escape(c, out);
    }
  }
#else
  std::size_t copied = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80 && plain(byte)) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t length = Utf8CharacterAt(name, i, c);
    if (byte >= 0x80 && kept(c)) {
      i += length;
      continue;
    }
    out.append(name.substr(copied, i - copied));
    escape(c, out);
    copied = i += length;
  }
  out.append(name.substr(copied));
#endif
}

class NativeNames {
 public:
  NativeNames();
  // From texts: for tests and for callers with a few names of their own.
  NativeNames(const std::vector<Text>& names);  // NOLINT(google-explicit-constructor)
  NativeNames(std::initializer_list<Text> names) : NativeNames(std::vector<Text>(names)) {}

  std::size_t size() const { return storage_->spans.size(); }
  bool empty() const { return storage_->spans.empty(); }
  NativeView Native(std::size_t index) const {
    const std::uint64_t span = storage_->spans[index];
    return {storage_->units->data() + (span >> kLengthBits),
            static_cast<std::size_t>(span & kLengthMask)};
  }
  Text operator[](std::size_t index) const { return FromNative(Native(index)); }
  std::vector<Text> Texts() const;

  // The names at `indices`, in that order (an index may come twice), copied
  // into a buffer of their own in that order: a walk of a sorted list then
  // reads memory front to back instead of jumping through a directory's
  // worth of names.
  NativeNames Select(const std::vector<std::uint32_t>& indices) const;

  class Builder {
   public:
    Builder();
    void Reserve(std::size_t names, std::size_t units);
    void Append(NativeView name);
    std::size_t size() const { return spans_.size(); }
    NativeNames Build();  // leaves the builder empty

   private:
    std::shared_ptr<NativeString> units_;
    std::vector<std::uint64_t> spans_;
  };

 private:
  // A span is the name's offset << kLengthBits | its length.
  static constexpr int kLengthBits = 24;
  static constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
  struct Storage {
    std::shared_ptr<const NativeString> units;
    std::vector<std::uint64_t> spans;
  };
  explicit NativeNames(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}
  std::shared_ptr<const Storage> storage_;
};

}  // namespace tramsel
