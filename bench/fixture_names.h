// SPDX-License-Identifier: GPL-3.0-or-later
/* Realistic file names for the benchmarks, shared by the fixture maker (C)
 * and the core benchmark (C++). Name `index` is unique for every index, and
 * every name changes under "--replace _ --with ' ' --case title", so a pass
 * over a fixture renames every file and the floor can do as many renames. */
#ifndef TRAMSEL_BENCH_FIXTURE_NAMES_H_
#define TRAMSEL_BENCH_FIXTURE_NAMES_H_

#include <stddef.h>
#include <stdio.h>

static const char* const kFixtureFamilies[] = {
    "IMG_%04zu.JPG",            /* camera */
    "my holiday photo %zu.jpg", /* typed by hand */
    "track-%zu.mp3",            /* music */
    "dovolená v krkonoších %zu.jpg",
    "žluťoučký kůň úpěl %zu.png",
    "readme_%zu",     /* no extension */
    "DSC_%05zu.jpeg", /* four-letter extension */
    "%zu - píseň o lásce.mp3",
    "scan_%zu_front.jpg",
    "čtvrtletní zpráva %zu.pdf",
    "notes %zu", /* no extension */
    "archive_%zu.tar.gz",
    "Photo %zu b.JPG",
    "ěščřžýáíé_%zu.txt",
};

enum { kFixtureFamilyCount = (int)(sizeof kFixtureFamilies / sizeof kFixtureFamilies[0]) };

/* Writes name `index` into buffer; returns its length in bytes. */
static inline int FixtureName(size_t index, char* buffer, size_t size) {
  const char* family = kFixtureFamilies[index % kFixtureFamilyCount];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  return snprintf(buffer, size, family, index / kFixtureFamilyCount + 1);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

#endif /* TRAMSEL_BENCH_FIXTURE_NAMES_H_ */
