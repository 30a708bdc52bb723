// SPDX-License-Identifier: GPL-3.0-or-later
// tramsel-cli: the rename pass, the rename by date, the undo of a journaled
// pass, or the history of a directory, without a window. Exit status: 0
// every rename succeeded (or would), 1 some failed (or would), 2 bad input,
// a directory that cannot be entered or a journal that cannot be written,
// 3 the work stopped early (memory ran out, an internal error), its report
// or the undo's mark could not be written, 128 + the signal's number when a
// signal stopped the command.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console.h"
#include "options.h"
#include "output.h"
#include "progress.h"
#include "rename/command.h"
#include "rename/environment.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/version.h"
#include "texts/command_text.h"
#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"
#include "texts/photo_text.h"
#include "texts/system_error_text.h"
#include "texts/version_text.h"

namespace tramsel::cli {
namespace {

constexpr int kExitAllRenamed = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInternal = 3;
constexpr int kExitSignalBase = 128;

// Freed when memory runs out, so that the lines of what was done can still
// be written. Not touched, so it costs address space only.
constexpr std::size_t kMemoryReserve = 8 << 20;

void PrintError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

void Write(const std::string& bytes, std::FILE* stream) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// The exit status of a command whose answer is all it does: what cannot
// be written (a full disk, a closed stream) is an error.
int WriteAnswer(const std::string& answer) {
  errno = 0;
  if (std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size() &&
      std::fflush(stdout) == 0)
    return kExitAllRenamed;
  PrintError("výpis nelze zapsat: " +
             SystemErrorText(std::error_code(errno != 0 ? errno : EIO, std::generic_category())));
  return kExitInternal;
}

// Streams each outcome as a line, and the progress on a terminal.
struct Reporter {
  Reporter(const Options& options, bool undo)
      : options(options),
        undo(undo),
        output(stdout),
        // Lines on the same terminal would break the progress line.
        progress_line(stderr, IsTerminal(stderr) && !IsTerminal(stdout)) {}

  PassHooks Hooks() {
    PassHooks hooks;
    hooks.progress = [this](std::size_t done, std::size_t total) {
      progress_line.Update(done, total);
    };
    // The outcomes are printed from the names as the file system has them,
    // without being decoded.
    hooks.outcome = [this](const Outcomes& outcomes, std::size_t i) {
      if (photos != nullptr && i < photos->size()) {
        const PhotoDetail& detail = (*photos)[i];
        if (options.json) {
          AppendPhotoJsonLine(outcomes, i, detail, options.dry_run, output.Buffer());
        } else {
          AppendPhotoOutcomeLine(outcomes, i, detail, options.dry_run, output.Buffer());
        }
      } else if (options.json) {
        AppendJsonLine(outcomes, i, options.dry_run, output.Buffer());
      } else {
        AppendOutcomeLine(outcomes, i, options.dry_run, output.Buffer());
      }
      output.Buffer() += '\n';
      output.Commit();
    };
    // The lines touch only `output`, which nothing else uses until Finish,
    // so they may be made on a thread of the command's own.
    hooks.stop = &StopFlag();
    return hooks;
  }

  // The summary and, for a command that was stopped, the line that says so;
  // the exit status.
  int Finish(const CommandReport& report) {
    const PassEnd& end = report.end;
    // An undo's journal is whole once it is open; a pass's holds its renames.
    const bool journaled = undo ? report.journal_opened : report.journal_records > 0;
    if (end.interrupted) memory_reserve.reset();
    progress_line.Clear();
    const Counts counts = CountOutcomes(report.outcomes);
    if (!options.json) {
      output.Buffer() += (undo ? UndoSummary(counts, options.dry_run, report.earlier)
                               : Summary(counts, options.dry_run)) +
                         '\n';
    }
    if (end.stopped) {
      const std::string stopped = StopText(report, Voice::kCli) + '\n';
      // JSON lines stay JSON lines: the words go to the error stream.
      if (options.json) {
        output.Flush();
        Write(stopped, stderr);
      } else {
        output.Buffer() += stopped;
      }
    }
    output.Flush();
    if (end.interrupted) PrintError(FaultText(report, Voice::kCli));
    if (const std::error_code error = output.WriteError()) {
      // Said once, at the end: the renames were the job, and they went on.
      PrintError(std::string(options.dry_run ? "výpis zkušebního běhu" : "výpis") +
                 " nelze zapsat: " + SystemErrorText(error) +
                 (options.dry_run ? "" : "; na přejmenování to nemělo vliv") +
                 (journaled ? ", záznam pro vrácení je úplný" : ""));
      return kExitInternal;
    }
    if (end.interrupted) return kExitInternal;
    if (end.journal_failed) return kExitUsage;
    if (end.stopped && StopSignal() != 0) return kExitSignalBase + StopSignal();
    return counts.failed > 0 ? kExitSomeFailed : kExitAllRenamed;
  }

  const Options& options;
  bool undo;
  // A photo pass's details, set before its first outcome.
  const std::vector<PhotoDetail>* photos = nullptr;
  std::unique_ptr<char[]> memory_reserve = std::make_unique_for_overwrite<char[]>(kMemoryReserve);
  OutputWriter output;
  ProgressLine progress_line;
};

// The directory as the user gave it, for the messages.
Text Shown(const Options& options, const FileList& list) {
  return options.directory ? *options.directory : list.Directory();
}

FileList ListOf(const Options& options) {
  return options.directory ? FileList(*options.directory) : FileList();
}

// Whatever cannot be trusted is named, and left alone.
void PrintUntrusted(const std::vector<JournalProblem>& problems) {
  for (const JournalProblem& problem : problems) PrintError(ProblemText(problem));
}

// What became of the journals, after the walk.
void ReportJournals(const CommandReport& report) {
  if (report.finish_error) PrintError(JournalFinishText(report));
  if (report.end.journal_failed) PrintError(JournalStopText(report, Voice::kCli));
  if (report.mark_error) PrintError(MarkFailedText(report, Voice::kCli));
  for (const auto& [newer_id, files_renamed] : report.newer) {
    PrintError(NewerPassText(newer_id, files_renamed, report.pass.header.id));
  }
}

CommandRequest RequestOf(const Options& options) {
  CommandRequest request;
  if (options.command == Command::kRenameByDate) request.kind = CommandKind::kRenameByDate;
  if (options.command == Command::kUndo) request.kind = CommandKind::kUndo;
  request.controls = options.controls;
  request.NameS = options.NameS;
  request.photos = options.photos;
  request.undo_id = options.undo_id;
  request.dry_run = options.dry_run;
  request.journaled = !options.no_journal;
  return request;
}

int RunPass(const Options& options) {
  FileList list = ListOf(options);
  // Set before the first read, so that the directory is read only once.
  list.SetMask(options.FiltrPripon);
  if (list.Create() != ReadResult::kRead) {
    const Text shown = Shown(options, list);
    PrintError(list.ListingFailed() ? ListingText(shown, list.LastError())
                                    : DirectoryText(shown, list.LastError()));
    return kExitUsage;
  }
  // The list's read has made its directory the current one: every name
  // below is relative to it.
  Reporter reporter(options, false);
  CommandHooks hooks;
  hooks.pass = reporter.Hooks();
  hooks.photos_planned = [&reporter](const std::vector<PhotoDetail>& details) {
    reporter.photos = &details;
  };
  hooks.starting = [](const CommandReport& report) {
    // The window's warning panel: it informs, the pass goes on.
    if (report.warning) std::fprintf(stderr, "%s\n", ForbiddenCharactersWarning().c_str());
  };
  DiskFileSystem disk;
  const CommandReport report = RunCommand(list, RequestOf(options), disk, hooks);
  if (!report.ran) {
    PrintError(BlockText(report.blocked, Shown(options, list), Voice::kCli));
    return kExitUsage;
  }
  ReportJournals(report);
  return reporter.Finish(report);
}

int RunHistory(const Options& options) {
  FileList list = ListOf(options);
  if (list.LastError()) {
    PrintError(DirectoryText(Shown(options, list), list.LastError()));
    return kExitUsage;
  }
  const FolderHistory history = ReadFolderHistory(list);
  if (history.blocked.problem != CommandProblem::kNone) {
    PrintError(BlockText(history.blocked, Shown(options, list), Voice::kCli));
    return kExitUsage;
  }
  PrintUntrusted(history.shelf.problems);
  std::string out;
  for (const JournalEntry* entry : history.entries) {
    out += (options.json ? HistoryJson(*entry) : HistoryLine(*entry)) + '\n';
  }
  if (history.entries.empty() && !options.json) {
    std::fprintf(stderr, "%s\n", NoHistoryText(list.Directory()).c_str());
  }
  return WriteAnswer(out);
}

int RunUndoCommand(const Options& options) {
  FileList list = ListOf(options);
  if (list.LastError()) {
    PrintError(DirectoryText(Shown(options, list), list.LastError()));
    return kExitUsage;
  }
  Reporter reporter(options, true);
  CommandHooks hooks;
  hooks.pass = reporter.Hooks();
  bool chosen = false;
  hooks.confirm_undo = [&chosen](const UndoForesight& foresight) {
    chosen = true;
    PrintUntrusted(foresight.report.untrusted);
    std::fprintf(stderr, "%s\n", UndoBeginsText(foresight.pass).c_str());
    return true;
  };
  DiskFileSystem disk;
  const CommandReport report = RunCommand(list, RequestOf(options), disk, hooks);
  if (!chosen) PrintUntrusted(report.untrusted);
  if (!report.ran) {
    PrintError(BlockText(report.blocked, Shown(options, list), Voice::kCli));
    return kExitUsage;
  }
  ReportJournals(report);
  const int status = reporter.Finish(report);
  // The files are back; only the history does not know it.
  return report.mark_error && status < kExitUsage ? kExitInternal : status;
}
int Run(const std::vector<std::string>& arguments) {
  const ParseResult parsed = ParseArguments(arguments);
  if (!parsed.ok()) {
    PrintError(parsed.error);
    std::fprintf(stderr, "Nápovědu vypíše „%s --help“.\n", kProgramName);
    return kExitUsage;
  }
  for (const std::string& warning : parsed.warnings) PrintError(warning);
  const Options& options = parsed.options;
  switch (options.command) {
    case Command::kHelp:
      return WriteAnswer(UsageText());
    case Command::kVersion:
      return WriteAnswer(VersionText(kProgramName, kVersion));
    case Command::kHistory:
      return RunHistory(options);
    case Command::kUndo:
      CatchStopSignals();
      return RunUndoCommand(options);
    case Command::kRenamePass:
    case Command::kRenameByDate:
      break;
  }
  // From here a signal stops the pass after the rename in flight, and the
  // report up to there is written.
  CatchStopSignals();
  return RunPass(options);
}

}  // namespace
}  // namespace tramsel::cli

int main(int argc, char** argv) {
  tramsel::OpenStandardStreams();
  tramsel::cli::PrepareConsole();
  try {
    return tramsel::cli::Run(tramsel::cli::CommandLineArguments(argc, argv));
  } catch (...) {
    tramsel::cli::PrintError(tramsel::FaultReason(std::current_exception()) +
                             "; práce se zastavila");
    return tramsel::cli::kExitInternal;
  }
}
