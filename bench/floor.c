// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor: the least a batch renamer can do for a directory, with nothing
 * in the way. Reads the directory, sorts the names and renames every file
 * with renameat2(RENAME_NOREPLACE), so the figures of tramsel-cli can be set
 * against the kernel's own cost.
 *
 *   floor list DIR          read and sort; print the names (the listing)
 *   floor rename DIR        every file to its name + "~", in sorted order
 *   floor bydate DIR NAME   every file, oldest first, to NAME + number + the
 *                           three-letter extension (stat once per file)
 *
 * Prints nothing else; exit status 1 when a rename failed.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

struct Entry {
  char* name;
  struct timespec mtime;
};

static struct Entry* entries;
static size_t entry_count;

static void Die(const char* what, const char* detail) {
  fprintf(stderr, "floor: %s %s: %s\n", what, detail, strerror(errno));
  exit(2);
}

static void Push(const char* name) {
  static size_t capacity;
  if (entry_count == capacity) {
    capacity = capacity ? capacity * 2 : 1024;
    entries = realloc(entries, capacity * sizeof *entries);
    if (!entries) Die("out of memory", "");
  }
  entries[entry_count].name = strdup(name);
  if (!entries[entry_count].name) Die("out of memory", "");
  entry_count++;
}

/* Every item that is not a directory, after following a symbolic link:
 * the same set tramsel lists. */
static int ReadDirectory(const char* path) {
  int dir_fd = open(path, O_RDONLY | O_DIRECTORY);
  if (dir_fd < 0) Die("cannot open", path);
  DIR* dir = fdopendir(dup(dir_fd));
  if (!dir) Die("cannot read", path);
  struct dirent* item;
  while ((item = readdir(dir)) != NULL) {
    if (item->d_type == DT_DIR) continue;
    if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
      struct stat info;
      if (fstatat(dir_fd, item->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) continue;
    }
    Push(item->d_name);
  }
  closedir(dir);
  return dir_fd;
}

static int ByName(const void* a, const void* b) {
  return strcmp(((const struct Entry*)a)->name, ((const struct Entry*)b)->name);
}

static int ByTimeThenName(const void* a, const void* b) {
  const struct Entry* x = a;
  const struct Entry* y = b;
  if (x->mtime.tv_sec != y->mtime.tv_sec) return x->mtime.tv_sec < y->mtime.tv_sec ? -1 : 1;
  if (x->mtime.tv_nsec != y->mtime.tv_nsec) return x->mtime.tv_nsec < y->mtime.tv_nsec ? -1 : 1;
  return strcmp(x->name, y->name);
}

static int RenameNoReplace(int dir_fd, const char* from, const char* to) {
  return (int)syscall(SYS_renameat2, dir_fd, from, dir_fd, to, RENAME_NOREPLACE);
}

static int List(void) {
  for (size_t i = 0; i < entry_count; i++) puts(entries[i].name);
  return 0;
}

static int RenameAll(int dir_fd) {
  int failed = 0;
  char buffer[4096];
  for (size_t i = 0; i < entry_count; i++) {
    snprintf(buffer, sizeof buffer, "%s~", entries[i].name);
    if (RenameNoReplace(dir_fd, entries[i].name, buffer) != 0) failed = 1;
  }
  return failed;
}

static int RenameByDate(int dir_fd, const char* base) {
  for (size_t i = 0; i < entry_count; i++) {
    struct stat info;
    if (fstatat(dir_fd, entries[i].name, &info, 0) == 0) entries[i].mtime = info.st_mtim;
  }
  qsort(entries, entry_count, sizeof *entries, ByTimeThenName);
  int width = snprintf(NULL, 0, "%zu", entry_count);
  int failed = 0;
  char buffer[4096];
  for (size_t i = 0; i < entry_count; i++) {
    const char* name = entries[i].name;
    size_t length = strlen(name);
    const char* extension = length >= 4 && name[length - 4] == '.' ? name + length - 4 : "";
    snprintf(buffer, sizeof buffer, "%s%0*zu%s", base, width, i + 1, extension);
    if (RenameNoReplace(dir_fd, name, buffer) != 0) failed = 1;
  }
  return failed;
}

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "bydate") == 0 && argc < 4)) {
    fprintf(stderr, "usage: floor list|rename DIR | floor bydate DIR NAME\n");
    return 2;
  }
  int dir_fd = ReadDirectory(argv[2]);
  if (strcmp(argv[1], "bydate") == 0) return RenameByDate(dir_fd, argv[3]);
  qsort(entries, entry_count, sizeof *entries, ByName);
  if (strcmp(argv[1], "list") == 0) return List();
  if (strcmp(argv[1], "rename") == 0) return RenameAll(dir_fd);
  fprintf(stderr, "floor: unknown mode %s\n", argv[1]);
  return 2;
}
