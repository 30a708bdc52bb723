// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/version_text.h"

namespace tramsel {

// Puts program name and version on one line, then fixed licence lines; the raw string's leading
// line break ends that first line, so it must stay.
std::string VersionText(std::string_view program, std::string_view version) {
  std::string text(program);
  text += ' ';
  text += version;
  text += R"(
Copyright (C) 2026 The Tramsel developers
Licence GPLv3+: GNU GPL verze 3 nebo pozdější <https://gnu.org/licenses/gpl.html>.
Toto je svobodný software: smíte jej měnit a dále šířit.
Není na něj ŽÁDNÁ ZÁRUKA, nakolik to zákon dovoluje.
)";
  return text;
}

}  // namespace tramsel
