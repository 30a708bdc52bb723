// SPDX-License-Identifier: GPL-3.0-or-later
// Reads each file named on the command line into memory and prints the
// dates exiv2 finds in it, one "file: key=value" line each, or the exiv2
// error it throws. Memory, not a path, since that is how the core hands
// exiv2 a file's head.
#include <exiv2/exiv2.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kKeys[] = {
    "Exif.Photo.DateTimeOriginal",
    "Exif.Photo.SubSecTimeOriginal",
    "Exif.Photo.OffsetTimeOriginal",
    "Xmp.photoshop.DateCreated",
};

bool PrintDates(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    std::cout << name << ": cannot be opened\n";
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  try {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                           static_cast<long>(bytes.size()));
    image->readMetadata();
    int found = 0;
    for (const char* key : kKeys) {
      const std::string text(key);
      if (text.rfind("Xmp.", 0) == 0) {
        const auto& xmp = image->xmpData();
        const auto it = xmp.findKey(Exiv2::XmpKey(text));
        if (it == xmp.end()) continue;
        std::cout << name << ": " << text << '=' << it->toString() << '\n';
      } else {
        const auto& exif = image->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey(text));
        if (it == exif.end()) continue;
        std::cout << name << ": " << text << '=' << it->toString() << '\n';
      }
      ++found;
    }
    if (found == 0) std::cout << name << ": no date\n";
  } catch (const Exiv2::AnyError& error) {
    std::cout << name << ": exiv2 error " << error.code() << '\n';
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Set once, before anything reads: the level is global.
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  Exiv2::XmpParser::initialize();
  std::cout << "exiv2 " << Exiv2::versionString() << '\n';
  bool all_opened = true;
  for (int i = 1; i < argc; ++i) all_opened = PrintDates(argv[i]) && all_opened;
  Exiv2::XmpParser::terminate();
  return all_opened ? 0 : 1;
}
