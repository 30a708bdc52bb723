// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_takeout.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "internal/photo_time.h"

namespace tramsel::internal {

// Reads the moment a photo was taken from a Takeout sidecar's JSON, as Unix seconds in a number or
// a decimal string, and gives an empty date when the value is missing or malformed.
PhotoDate DateFromTakeout(std::string_view json) {
  // Without exceptions: a file that is no JSON gives a discarded value.
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  // A discarded value is no object either, so broken JSON ends here.
  if (!document.is_object()) return {};
  const auto taken = document.find("photoTakenTime");
  if (taken == document.end() || !taken->is_object()) return {};
  const auto stamp = taken->find("timestamp");
  if (stamp == taken->end()) return {};
  std::int64_t seconds = 0;
  if (stamp->is_number_integer()) {
    seconds = stamp->get<std::int64_t>();
  } else if (stamp->is_string()) {
    const auto& text = stamp->get_ref<const std::string&>();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Parsing stops without error at the first non-digit, so "15 UTC" is refused only by the end
    // check.
    if (error != std::errc() || end != text.data() + text.size()) return {};
  } else {
    return {};
  }
  // Zero comes back as an empty date, while negative seconds, before 1970, are kept.
  return FromUnixSeconds(seconds, DateSource::kTakeout);
}

}  // namespace tramsel::internal
