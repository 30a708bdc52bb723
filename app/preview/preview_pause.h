// SPDX-License-Identifier: GPL-3.0-or-later
// How long the preview waits after the last change before it computes. The
// wait is there so that typing does not start a computation a key; it is
// worth having only where a computation costs about as long as the gap
// between two keys, so it follows what the last computation of the folder
// took: a small folder is shown almost at once, a large one still once
// after the typing has ended.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>

#include "rename/text.h"

namespace tramsel {

// Never shorter: changes made one after the other by one action (a pass
// emptying its fields, the case buttons handing over) make one computation.
// At 10,000 entries, where the computing takes about 5 ms, a floor of 20 ms
// made the preview 1.27 to 1.46 times the CLI's dry run of 18 ms
// (bench/preview's ready, at load 5); 10 ms leaves room under 1.5.
inline constexpr std::chrono::milliseconds kShortestPreviewPause{10};
// Never longer: the keys of steady typing come closer together than this,
// so a folder whose computation costs more computes once, when the typing
// ends.
inline constexpr std::chrono::milliseconds kLongestPreviewPause{150};
// What a computation costs an entry, for a folder not computed yet: with
// bench/preview's fields the computing took 13 ms at 10,000 entries,
// 127 ms at 100,000 and 1.1 s at 1,000,000 (bench/README.md, "The window's
// preview and its pass").
inline constexpr std::chrono::nanoseconds kPreviewCostPerEntry{1300};

// What the last computation took, and of which folder.
struct PreviewCost {
  Text directory;
  std::chrono::nanoseconds took{};
};

// The pause before a computation of `entries` entries of `directory`.
inline std::chrono::milliseconds PreviewPause(const std::optional<PreviewCost>& last,
                                              const Text& directory, std::size_t entries) {
  const std::chrono::nanoseconds cost =
      last && last->directory == directory
          ? last->took
          : kPreviewCostPerEntry * static_cast<std::chrono::nanoseconds::rep>(entries);
  return std::clamp(std::chrono::ceil<std::chrono::milliseconds>(cost), kShortestPreviewPause,
                    kLongestPreviewPause);
}

}  // namespace tramsel
