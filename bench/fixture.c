// SPDX-License-Identifier: GPL-3.0-or-later
/* Makes a benchmark directory: COUNT empty files with the names of
 * fixture_names.h and last-write times spread over 2005-2023 (a fixed
 * pseudo-random sequence, with runs of equal two-second steps), so the rename
 * by date has real sorting to do. The directory must not exist yet.
 *
 *   fixture DIR COUNT                 create the files
 *   fixture --from TEMPLATE DIR COUNT hard-link them from TEMPLATE, a
 *                                     directory made by the first form
 *
 * Links carry the template's times and cost a third of a create, so a fresh
 * directory of a million files takes seconds; the renames in DIR never touch
 * TEMPLATE's names. A few threads share the work: the kernel serialises the
 * directory's updates but not the rest of each call.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture_names.h"

enum { kThreads = 4 };

static int template_fd = -1;
static int dir_fd = -1;
static size_t count;
static int64_t* seconds;

static void Fail(const char* what, const char* name) {
  fprintf(stderr, "fixture: cannot %s %s: %s\n", what, name, strerror(errno));
  exit(2);
}

static void* MakeFiles(void* arg) {
  char name[512];
  for (size_t i = (size_t)(uintptr_t)arg; i < count; i += kThreads) {
    FixtureName(i, name, sizeof name);
    if (template_fd >= 0) {
      if (linkat(template_fd, name, dir_fd, name, 0) != 0) Fail("link", name);
      continue;
    }
    int fd = openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) Fail("make", name);
    struct timespec times[2] = {{(time_t)seconds[i], 0}, {(time_t)seconds[i], 0}};
    if (futimens(fd, times) != 0) Fail("date", name);
    close(fd);
  }
  return NULL;
}

int main(int argc, char** argv) {
  const char* template_path = NULL;
  if (argc == 5 && strcmp(argv[1], "--from") == 0) {
    template_path = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: fixture [--from TEMPLATE] DIR COUNT\n");
    return 2;
  }
  char* end = NULL;
  count = strtoull(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0') {
    fprintf(stderr, "fixture: bad count %s\n", argv[2]);
    return 2;
  }
  if (template_path) {
    template_fd = open(template_path, O_RDONLY | O_DIRECTORY);
    if (template_fd < 0) Fail("open", template_path);
  } else {
    /* The sequence is sequential; the files need not be. */
    seconds = malloc((count ? count : 1) * sizeof *seconds);
    if (!seconds) Fail("allocate times for", argv[2]);
    const int64_t kFrom = 1104537600; /* 2005-01-01 UTC */
    const int64_t kSpan = 599529600;  /* up to 2023-12-31 */
    uint64_t state = 0x9E3779B97F4A7C15ull;
    int64_t at = kFrom;
    for (size_t i = 0; i < count; i++) {
      /* One file in eight shares the previous file's time. */
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      if ((state >> 61) != 0) at = kFrom + (int64_t)((state >> 20) % kSpan);
      seconds[i] = at;
    }
  }
  if (mkdir(argv[1], 0755) != 0) Fail("make", argv[1]);
  dir_fd = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (dir_fd < 0) Fail("open", argv[1]);
  pthread_t threads[kThreads];
  int started = 0;
  for (; started < kThreads; started++) {
    if (pthread_create(&threads[started], NULL, MakeFiles, (void*)(uintptr_t)started) != 0) break;
  }
  if (started == 0) {
    for (int t = 0; t < kThreads; t++) MakeFiles((void*)(uintptr_t)t);
  }
  /* A thread that could not start leaves its share to this one. */
  for (int t = started > 0 ? started : kThreads; t < kThreads; t++) MakeFiles((void*)(uintptr_t)t);
  for (int t = 0; t < started; t++) pthread_join(threads[t], NULL);
  close(dir_fd);
  free(seconds);
  return 0;
}
