// SPDX-License-Identifier: GPL-3.0-or-later
// The version record of an ELF executable: the section TRAMSEL_VERSION_SECTION,
// which the build adds to the file (app/CMakeLists.txt). It is found through
// the section headers of the file itself, so an executable whose section was
// removed or replaced (objcopy) reads exactly as it is.
#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "version_record.h"

namespace tramsel {
namespace {

// VERSIONINFO's length is a 16-bit number; a larger section is no record.
constexpr std::uint64_t kMaxRecordSize = 0xFFFF;
constexpr std::uint64_t kMaxSections = 1 << 20;

// stdio rather than a stream: "e" opens close-on-exec, which an ifstream
// cannot ask for.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const Text& path) { return File(std::fopen(ToUtf8(path).c_str(), "rbe")); }

bool ReadBytesAt(std::FILE* in, std::uint64_t offset, void* bytes, std::size_t size) {
  return fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(bytes, 1, size, in) == size;
}

struct Place {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

template <class Value>
bool ReadAt(std::FILE* in, std::uint64_t offset, Value& value) {
  return ReadBytesAt(in, offset, &value, sizeof value);
}

template <class Header, class SectionHeader>
std::optional<Place> FindSection(std::FILE* in, std::string_view name) {
  Header header;
  if (!ReadAt(in, 0, header) || header.e_shoff == 0 ||
      header.e_shentsize != sizeof(SectionHeader)) {
    return std::nullopt;
  }
  SectionHeader first;
  if (!ReadAt(in, header.e_shoff, first)) return std::nullopt;
  // Files with many sections keep the real counts in section 0.
  const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
  const std::uint64_t names_index =
      header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
  if (count > kMaxSections || names_index >= count) return std::nullopt;

  auto section_header = [&](std::uint64_t index, SectionHeader& section) {
    return ReadAt(in, header.e_shoff + index * sizeof(SectionHeader), section);
  };
  SectionHeader names;
  if (!section_header(names_index, names)) return std::nullopt;

  std::string candidate(name.size() + 1, '\0');
  for (std::uint64_t index = 1; index < count; ++index) {
    SectionHeader section;
    if (!section_header(index, section)) return std::nullopt;
    if (section.sh_name + name.size() + 1 > names.sh_size) continue;
    if (!ReadBytesAt(in, names.sh_offset + section.sh_name, candidate.data(), candidate.size()))
      return std::nullopt;
    if (candidate.compare(0, name.size(), name) != 0 || candidate.back() != '\0') continue;
    if (section.sh_type == SHT_NOBITS) return std::nullopt;
    return Place{section.sh_offset, section.sh_size};
  }
  return std::nullopt;
}

std::optional<Place> FindRecord(std::FILE* in) {
  unsigned char ident[EI_NIDENT];
  if (!ReadBytesAt(in, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
    return std::nullopt;
  // Our own builds are native; a file of the other byte order has no record
  // that this reader could trust.
  const unsigned char native =
      std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  if (ident[EI_DATA] != native) return std::nullopt;
  if (ident[EI_CLASS] == ELFCLASS64) {
    return FindSection<Elf64_Ehdr, Elf64_Shdr>(in, TRAMSEL_VERSION_SECTION);
  }
  if (ident[EI_CLASS] == ELFCLASS32) {
    return FindSection<Elf32_Ehdr, Elf32_Shdr>(in, TRAMSEL_VERSION_SECTION);
  }
  return std::nullopt;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::uint32_t VersionRecordSize(const Text& executable_path) {
  const File in = OpenFile(executable_path);
  if (!in) return 0;
  const std::optional<Place> record = FindRecord(in.get());
  if (!record || record->size > kMaxRecordSize) return 0;
  return static_cast<std::uint32_t>(record->size);
}

bool ReadVersionRecord(const Text& executable_path, std::vector<char>& buffer) {
  const File in = OpenFile(executable_path);
  if (!in) return false;
  const std::optional<Place> record = FindRecord(in.get());
  if (!record) return false;
  std::vector<char> bytes(std::min<std::uint64_t>(record->size, buffer.size()));
  if (!ReadBytesAt(in.get(), record->offset, bytes.data(), bytes.size())) return false;
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return true;
}

std::optional<std::string> QueryVersionValue(const std::vector<char>& buffer,
                                             std::string_view path) {
  // Lines "path=value"; paths compare as Windows compares them, letter case
  // ignored, with or without a leading backslash.
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  const char* end = std::find(buffer.data(), buffer.data() + buffer.size(), '\0');
  std::string_view rest(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  while (!rest.empty()) {
    const std::size_t line_end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, line_end);
    rest.remove_prefix(std::min(line_end + 1, rest.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (EqualIgnoringAsciiCase(line.substr(0, equals), path)) {
      return std::string(line.substr(equals + 1));
    }
  }
  return std::nullopt;
}

}  // namespace tramsel
