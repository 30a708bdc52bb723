/* Makes a benchmark directory: COUNT empty files with the names of
 * fixture_names.h and last-write times spread over 2005-2023 (a fixed
 * pseudo-random sequence, with runs of equal two-second steps), so the rename
 * by date has real sorting to do. The directory must not exist yet.
 *
 *   fixture DIR COUNT
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture_names.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: fixture DIR COUNT\n");
    return 2;
  }
  char* end = NULL;
  unsigned long long count = strtoull(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0') {
    fprintf(stderr, "fixture: bad count %s\n", argv[2]);
    return 2;
  }
  if (mkdir(argv[1], 0755) != 0) {
    fprintf(stderr, "fixture: cannot make %s: %s\n", argv[1], strerror(errno));
    return 2;
  }
  int dir_fd = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (dir_fd < 0) {
    fprintf(stderr, "fixture: cannot open %s: %s\n", argv[1], strerror(errno));
    return 2;
  }
  const int64_t kFrom = 1104537600; /* 2005-01-01 UTC */
  const int64_t kSpan = 599529600;  /* up to 2023-12-31 */
  uint64_t state = 0x9E3779B97F4A7C15ull;
  int64_t seconds = kFrom;
  char name[512];
  for (unsigned long long i = 0; i < count; i++) {
    FixtureName((size_t)i, name, sizeof name);
    int fd = openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      fprintf(stderr, "fixture: cannot make %s: %s\n", name, strerror(errno));
      return 2;
    }
    /* One file in eight shares the previous file's time. */
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    if ((state >> 61) != 0) seconds = kFrom + (int64_t)((state >> 20) % kSpan);
    struct timespec times[2] = {{(time_t)seconds, 0}, {(time_t)seconds, 0}};
    if (futimens(fd, times) != 0) {
      fprintf(stderr, "fixture: cannot date %s: %s\n", name, strerror(errno));
      return 2;
    }
    close(fd);
  }
  close(dir_fd);
  return 0;
}
