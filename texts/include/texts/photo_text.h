// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a rename by date in photo mode: when each file was taken,
// where that came from and which shot it belongs to, for tramsel-cli's
// lines and the window's preview alike.
#pragma once

#include <cstddef>
#include <string>

#include "rename/outcome.h"
#include "rename/photo_date.h"

namespace tramsel {

// "EXIF", "XMP", "video", "Takeout", "soubor"; empty for no date.
std::string DateSourceWord(DateSource source);
// This machine's local time, its fraction of a second as far as it goes:
// "2021-01-10 13:00:10,45". Empty for no date.
std::string PhotoDateText(const PhotoDate& date);
// Why a file is where it is; empty for none.
std::string PhotoNoteText(PhotoNote note);
// "snímek 3", "snímek 3, doprovodný soubor"; empty when not numbered.
std::string ShotText(const PhotoDetail& detail);
// The date, its source, the shot and the note, joined for one line.
std::string PhotoDetailText(const PhotoDetail& detail);

// Outcome i's line (outcome_lines.h) with its detail after it, without a
// newline.
void AppendPhotoOutcomeLine(const Outcomes& outcomes, std::size_t i, const PhotoDetail& detail,
                            bool dry_run, std::string& out);
// Outcome i's JSON object with "date" (UTC, ISO 8601, or null), "source",
// "shot" (0: not numbered), "sidecar" and "note".
void AppendPhotoJsonLine(const Outcomes& outcomes, std::size_t i, const PhotoDetail& detail,
                         bool dry_run, std::string& out);

// The preview's line when photo mode is off and would order otherwise.
std::string TakenOrderDiffersText();

}  // namespace tramsel
