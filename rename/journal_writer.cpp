// SPDX-License-Identifier: GPL-3.0-or-later
// The journal written: its header, each block of records before the
// renames it covers, how the pass ended; the undos' marks added later.
#include "internal/journal_writer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/journal_blocks.h"
#include "internal/journal_format.h"
#include "internal/journal_records.h"
#include "internal/journal_store.h"
#include "internal/tuning.h"
#include "internal/worker_thread.h"
#include "rename/journal.h"

namespace tramsel {

using internal::AppendFailure;
using internal::AppendNumber;
using internal::AppendRecordLines;
using internal::FileNameFor;
using internal::HeaderText;
using internal::NewId;

struct internal::JournalWriter::State {
  internal::JournalFile file;
  std::string buffer;
  std::uint64_t size = 0;  // bytes written as whole lines
  bool finished = false;

  // The syncs while the pass runs are made on a thread of their own: a
  // rename needs only its record's write, and the disk can take its time
  // (on ext4 a sync also commits the renames so far). Where no thread can
  // be had, Record syncs as the time comes.
  std::chrono::steady_clock::time_point last_sync;
  std::mutex mutex;
  std::condition_variable wake;
  bool unsynced = false;       // guarded by mutex
  bool stopping = false;       // guarded by mutex
  std::error_code sync_error;  // guarded by mutex; the first failed sync
  bool syncs_apart = false;
  std::optional<internal::WorkerThread> syncer;

  ~State() { StopSyncer(); }

  void StartSyncer() {
    // Run here, for want of a thread, the loop would never return.
    syncer.emplace([this](const std::stop_token& stop) {
      if (stop.stop_possible()) SyncEverySecond();
    });
    syncs_apart = syncer->OnThreadOfItsOwn();
  }

  // A flag under the mutex, not a std::stop_callback: removing one waits
  // on an atomic, which now and then hangs in mingw-w64's libstdc++.
  void SyncEverySecond() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, internal::kSyncInterval, [this] { return stopping; })) {
      if (!unsynced) continue;
      unsynced = false;
      lock.unlock();
      const std::error_code error = file.DataSync();
      lock.lock();
      if (error) {
        sync_error = error;
        return;
      }
    }
  }

  // The error of a sync apart, once the syncer has stopped; none else.
  std::error_code StopSyncer() {
    if (syncer) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      wake.notify_all();
      syncer.reset();
    }
    return sync_error;
  }
};

internal::JournalWriter::JournalWriter() : state_(std::make_unique<State>()) {}

namespace {

// The writer that Open makes: the walk has its blocks' lines made ahead.
class PreparingJournalWriter final : public internal::JournalWriter,
                                     public internal::BlockPreparer {
 public:
  // The block's lines, made without the writer's state.
  void Prepare(internal::PreparedBlock& block) const override;
  bool RecordPrepared(const internal::PreparedBlock& block) override;
};

}  // namespace

internal::JournalWriter::~JournalWriter() = default;

internal::JournalWriter::OpenResult internal::JournalWriter::Open(
    JournalHeader header, std::unique_ptr<internal::JournalWriter>& writer) {
  OpenResult result;
  Text folder;
  if (const std::error_code error = internal::JournalFolder(folder, internal::FolderUse::kWrite)) {
    return {Problem::kFolder, error, folder};
  }
  // A journal in the listed directory would be listed and renamed itself.
  FileIdentity folder_identity;
  if (const std::error_code error = internal::DirectoryIdentity(folder, folder_identity)) {
    return {Problem::kFolder, error, folder};
  }
  if (folder_identity == header.directory_identity) {
    return {Problem::kInsideDirectory, std::make_error_code(std::errc::invalid_argument), folder};
  }

  std::unique_ptr<internal::JournalWriter> made = std::make_unique<PreparingJournalWriter>();
  const auto now = std::chrono::system_clock::now();
  header.time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  std::error_code error;
  for (int attempt = 0; attempt < 8; ++attempt) {
    header.id = NewId();
    made->path_ = internal::JoinPath(folder, FromUtf8(FileNameFor(now, header.id)));
    error = made->state_->file.Create(made->path_);
    if (error != std::errc::file_exists) break;
  }
  if (error) return {Problem::kWrite, error, made->path_};
  made->header_ = std::move(header);
  const std::string header_text = HeaderText(made->header_);
  made->state_->size = header_text.size();
  if ((error = made->state_->file.Write(header_text))) {
    made->state_->file.Close();
    internal::RemoveJournalFile(made->path_);
    return {Problem::kWrite, error, made->path_};
  }
  made->state_->last_sync = std::chrono::steady_clock::now();
  made->state_->StartSyncer();
  internal::PruneJournals(folder, kJournalsKept, kJournalBytesKept);
  writer = std::move(made);
  return result;
}

bool internal::JournalWriter::Record(const std::vector<internal::PlannedRename>& block) {
  if (block.empty()) return true;
  std::string& out = state_->buffer;
  out.clear();
  const std::size_t records = AppendRecordLines(block, out);
  return WriteLines(out, records);
}

void PreparingJournalWriter::Prepare(internal::PreparedBlock& block) const {
  block.lines.clear();
  block.records = AppendRecordLines(block.renames, block.lines);
  block.has_lines = true;
}

bool PreparingJournalWriter::RecordPrepared(const internal::PreparedBlock& block) {
  if (!block.has_lines) return Record(block.renames);
  if (block.renames.empty()) return true;
  return WriteLines(block.lines, block.records);
}

bool internal::JournalWriter::WriteLines(std::string_view out, std::size_t records) {
  State& state = *state_;
  if (!state.file.IsOpen() || error_) return false;
  if ((error_ = state.file.Write(out))) {
    // Whatever part of the block reached the file goes again, so that the
    // journal ends with a whole line; its renames are not asked for.
    state.file.Truncate(state.size);
    return false;
  }
  state.size += out.size();
  recorded_ += records;
  // Not per block: a sync costs more than many renames. The crash rule
  // needs only the write; the sync bounds what a power loss can cost.
  if (state.syncs_apart) {
    const std::lock_guard<std::mutex> lock(state.mutex);
    if ((error_ = state.sync_error)) return false;
    state.unsynced = true;
    return true;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - state.last_sync >= internal::kSyncInterval) {
    if ((error_ = state.file.DataSync())) return false;
    state.last_sync = now;
  }
  return true;
}

std::error_code internal::JournalWriter::Finish(const PassTally& tally,
                                                const std::vector<Outcome>& failures) {
  State& state = *state_;
  if (state.finished) return {};
  state.finished = true;
  const std::error_code sync_error = state.StopSyncer();
  if (recorded_ == 0) {
    state.file.Close();
    return internal::RemoveJournalFile(path_);
  }
  // After a failed write the journal stays as it is: unfinished.
  if (error_) return state.file.Close();
  // What was written may not be on disk: the pass must not look recorded.
  if (sync_error) {
    state.file.Close();
    return sync_error;
  }
  std::string line;
  for (const Outcome& failure : failures) AppendFailure(failure, line);
  line += tally.stopped ? "= stopped " : "= end ";
  AppendNumber(tally.handled, line);
  line += ' ';
  AppendNumber(tally.total, line);
  line += ' ';
  AppendNumber(tally.renamed, line);
  line += ' ';
  AppendNumber(tally.failed, line);
  // The count of records lets the history read the journal's ends only.
  line += ' ';
  AppendNumber(recorded_, line);
  if (header_.command == JournalCommand::kUndo) {
    line += ' ';
    AppendNumber(tally.unable, line);
    line += ' ';
    AppendNumber(tally.not_renamed, line);
  }
  line += '\n';
  std::error_code error = state.file.Write(line);
  if (!error) error = state.file.DataSync();
  const std::error_code closed = state.file.Close();
  return error ? error : closed;
}

namespace internal {

std::error_code MarkRecords(const Journal& pass, const std::string& undo_id, const RecordSet& back,
                            const RecordSet& out, bool sync, PassHold* hold) {
  if (back.Empty() && out.Empty()) return {};
  if (!IsId(undo_id)) return std::make_error_code(std::errc::invalid_argument);
  const Text& path = pass.Entry().path;
  JournalFile opened;
  const bool held = hold != nullptr && hold->file.IsOpen();
  if (held && hold->unwritable) return hold->unwritable;
  if (!held) {
    if (const std::error_code error = opened.OpenForAppend(path)) return error;
  }
  JournalFile& file = held ? hold->file : opened;
  // A line cut short by a write that never completed goes first, or the
  // new line would join it.
  std::string head, tail;
  std::uint64_t size = 0;
  JournalFileCheck check = JournalFileCheck::kForeign;
  if (const std::error_code error =
          ReadJournalFileEnds(path, kJournalEndBytes, kJournalEndBytes, head, tail, size, check))
    return error;
  if (check != JournalFileCheck::kOwn) return std::make_error_code(std::errc::permission_denied);
  const std::string& last = tail.empty() ? head : tail;
  const std::size_t newline = last.rfind('\n');
  if (newline == std::string::npos && !tail.empty()) {
    // A cut line longer than the bytes read: never one this program wrote.
    return std::make_error_code(std::errc::illegal_byte_sequence);
  }
  const std::uint64_t complete = size - last.size() + (newline + 1);  // + 0 when none
  if (complete != size) {
    if (const std::error_code error = file.Truncate(complete)) return error;
  }
  std::string lines;
  for (const auto& [word, set] : {std::pair{"= back ", &back}, std::pair{"= out ", &out}}) {
    if (set->Empty()) continue;
    lines += word;
    lines += undo_id;
    lines += ' ';
    AppendRuns(*set, lines);
    lines += '\n';
  }
  if (const std::error_code error = file.Write(lines)) return error;
  if (sync) {
    if (const std::error_code error = file.DataSync()) return error;
  }
  return held ? std::error_code() : file.Close();
}

}  // namespace internal

}  // namespace tramsel
