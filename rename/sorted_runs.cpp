// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/sorted_runs.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "internal/tuning.h"

namespace tramsel::internal {

// Hands a key arena fresh uninitialised blocks and, under glibc, returns freed heap memory to the
// system.
void KeyArena::NewBlock(std::size_t at_least) {
  // A request above kKeyBlockBytes gets a block of its own size.
  const std::size_t size = std::max(kKeyBlockBytes, at_least);
  blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
  free_ = blocks_.back().get();
  end_ = free_ + size;
}

void GiveBackFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace tramsel::internal
