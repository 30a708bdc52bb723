// SPDX-License-Identifier: GPL-3.0-or-later
// Every threshold that the core's speed rests on, in one place: each with
// why it stands where it does, and where bench/README.md (the latest runs)
// or bench/HISTORY.md (the older ones) measured it. A figure not measured
// on its own says so; change it only with a run of bench/run beside it.
#pragma once

#include <chrono>
#include <cstddef>

namespace tramsel::internal {

// --- The walk under the pass, the rename by date and the undo --------------

// Entries a part: the journal gets one block a part before its renames, the
// planner runs ahead a part at a time, and a part's new names share a chunk.
// One part's block is one `write` of about 70 KB (bench/README.md, "The
// journal and the undo"); other sizes were not measured.
inline constexpr std::size_t kPart = 1024;

// Parts the planner of a long pass may have ready ahead of the renames, each
// with its journal lines: 1.064 of the floor before the lines were made
// there, 1.047 after (bench/README.md, "Where the time goes now", the
// journal and the lines); other counts were not measured.
inline constexpr std::size_t kPlannerSlots = 8;

// A command longer than this reports its outcomes from a thread of its own:
// the pass's lines made apart gave 0.9995 of the floor before, 0.986 after
// (bench/README.md, "Where the time goes now", the journal and the lines).
// One part: below it a thread's start costs more than the lines.
inline constexpr std::size_t kReportApartAbove = kPart;

// How often the reporting thread looks for outcomes made final: often enough
// that the CLI's report keeps up with its writes every 100 ms. Not measured
// on its own.
inline constexpr std::chrono::milliseconds kReportInterval{5};

// --- Work shared out on threads (ParallelFor, the list order) ---------------

// Threads for work shared out side by side: the machine's, at most this
// many. The list order's keys and their sort, measured on 8 threads: 10 to
// 15 ms for 100,000 names (bench/README.md, "Where the time goes now",
// before the first rename); other counts were not measured.
inline constexpr std::size_t kMostThreads = 8;

// Names a thread at least, when the names are copied in list order: a
// thread repays its start only for a long run. The copy took 7 to 8 ms on
// one thread, 4 to 6 ms on up to 8 (bench/README.md, "Where the time goes
// now", before the first rename).
inline constexpr std::size_t kNamesPerCopyingThread = 32768;

// Names a thread at least, when sort keys are made on threads: a thread
// repays its collator's clone and start only for a few thousand names. Not
// measured on its own; keys on four threads first gave 1.15 of the floor
// against 1.25 (bench/HISTORY.md, where the pass's time went before the
// second thread).
inline constexpr std::size_t kNamesPerSortingThread = 8192;

// Dates a thread at least, when the rename by date reads them side by side:
// each thread waits on the file system alone. A million dates took 0.58 to
// 0.9 s on eight threads, the floor's 2.2 to 2.4 s on one (bench/README.md,
// "Where the time goes now", the rename by date at a million files).
inline constexpr std::size_t kDatesPerThread = 8192;

// Files a thread at least, when the dry run asks each file whether the disk
// would refuse its rename (its attributes, its owner in a sticky
// directory): each thread waits on the file system alone. 100,000 files on
// tmpfs took 113 to 122 ms on one thread, 29 to 34 ms on four, 18 to 21 ms
// on eight (measured on its own, not by bench/run; load 10 to 13).
inline constexpr std::size_t kFilesCheckedPerThread = 8192;

// Files a thread at least, when the dry run asks each file whether the disk
// would refuse its rename (its attributes, its owner in a sticky
// directory): each thread waits on the file system alone. 100,000 files on
// tmpfs took 113 to 122 ms on one thread, 29 to 34 ms on four, 18 to 21 ms
// on eight (measured on its own, not by bench/run; load 10 to 13).

// --- The list order ----------------------------------------------------------

// Lists shorter than this are sorted by the collator's keys: making the
// ranks costs about as much as sorting them. The table alone costs 23 to
// 28 ms, and is made while a directory this large is read (bench/README.md,
// "Where the time goes now", before the first rename).
inline constexpr std::size_t kRanksFrom = 4096;

// Names a batch of the list order made while a directory is read, one
// thread's start each. A size not tuned by measurement.
inline constexpr std::size_t kListBatch = 16384;

// Below this many batches the keys are made at the end, not during the read:
// threads from the first batch on slowed the read from 55 to 66-101 ms, and
// at 100,000 files the listing took 1.29 of the floor's against 1.11 without
// (bench/README.md, "Where the time goes now").
inline constexpr std::size_t kListBatchesBeforeThreads = 8;

// Bytes reserved a name in a fresh batch, so that a batch seldom grows. Not
// measured on its own.
inline constexpr std::size_t kUsualNameBytes = 32;

// Bytes a block of sort keys: small enough that the unused end of a lane's
// last block does not count. Not measured on its own.
inline constexpr std::size_t kKeyBlockBytes = std::size_t{64} << 10;

// --- The directory and the simulated directory -------------------------------

// Bytes a directory's size counts for each item, at the least (20 on tmpfs,
// 40 or more on ext4): room made from it spares the copies and page faults
// of growing (bench/README.md, "Where the time goes now", the page faults).
inline constexpr std::size_t kLeastBytesPerItem = 20;

// Names whose slots the simulated directory fetches ahead while it places
// the names before them. Not measured on its own.
inline constexpr std::size_t kSlotsFetchedAhead = 16;

// --- Photo dates ----------------------------------------------------------------

// Bytes read from the front of each file in one call: a JPEG's EXIF segment
// is at most 64 KiB and comes first, as do a TIFF-based RAW's dates and a
// HEIC's meta box. Where a format points further (a HEIC's EXIF item, an
// MP4's moov after its mdat), only the boxes asked for are read. Not
// measured on its own.
inline constexpr std::size_t kPhotoHeadBytes = std::size_t{64} << 10;

// The most bytes read of one box or sidecar (a meta box, an EXIF item, an
// XMP or Takeout sidecar): more is no photo's, and a hostile file must not
// make the reader allocate what it claims. Not measured on its own.
inline constexpr std::size_t kMostPhotoPieceBytes = std::size_t{4} << 20;

// Files a thread at least, when their dates are read side by side: each
// costs an open, a read and a decoding of some tens of microseconds, and a
// thread's start repays itself only over a few hundred. Not measured on its
// own.
inline constexpr std::size_t kPhotosPerThread = 256;

// Members of one stem whose own dates lie further apart than this are not
// one shot (two cameras with the same counter). A live photo's video begins
// about a second and a half before its still; a RAW and its JPEG bear the
// same second. Not measured: a bound from how cameras write.
inline constexpr auto kShotSpread = std::chrono::seconds(5);

// --- The journal ----------------------------------------------------------------

// About once a second the journal is put on disk while a pass runs: each
// `fdatasync` took 0.7 to 6.7 ms (bench/README.md, "Where the time goes
// now", the pass on ext4), too much for every block.
inline constexpr auto kSyncInterval = std::chrono::seconds(1);

}  // namespace tramsel::internal
