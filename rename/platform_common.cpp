// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer's forms for texts, made from its native forms once for
// every platform.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <utility>

#include "internal/parallel_for.h"
#include "internal/platform.h"

namespace tramsel::internal {

void SortInListOrder(std::vector<Text>& names, std::vector<FileIdentity>* companions) {
  std::vector<std::uint32_t> order(names.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  const NativeNames native(names);
  SortInListOrder(native, order);
  // Two texts can stand for the same bytes (a pair of invalid-byte
  // placeholders and the character those bytes spell): no directory holds
  // both, but the order must stay total, so the texts decide such ties.
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && native.Native(order[end]) == native.Native(order[begin])) ++end;
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
              order.begin() + static_cast<std::ptrdiff_t>(end),
              [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
    begin = end;
  }
  std::vector<Text> sorted;
  sorted.reserve(names.size());
  for (const std::uint32_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
  if (companions == nullptr) return;
  std::vector<FileIdentity> identities;
  identities.reserve(order.size());
  for (const std::uint32_t i : order) identities.push_back((*companions)[i]);
  *companions = std::move(identities);
}

void LastWritesDosDateTime(const NativeNames& names, const std::vector<std::uint32_t>& which,
                           std::vector<std::int32_t>& dates, std::size_t per_thread) {
  dates.resize(which.size());
  const auto read = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      dates[k] = LastWriteDosDateTime(names.Native(which[k]));
    }
  };
  internal::ParallelForRanges(which.size(), per_thread, read);
}

std::error_code ListCurrentDirectory(std::vector<DirectoryItem>& items) {
  DirectoryListing listing;
  items.clear();
  if (const std::error_code error = ListCurrentDirectory(listing)) return error;
  items.reserve(listing.names.size());
  for (std::size_t i = 0; i < listing.names.size(); ++i) {
    items.push_back({listing.names[i], listing.is_directory[i], listing.identities[i]});
  }
  return {};
}

}  // namespace tramsel::internal
