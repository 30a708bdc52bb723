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
#include "rename/environment.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/journal.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "rename/undo.h"
#include "rename/version.h"
#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"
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

// The Czech words for why the work stopped.
std::string StopReason(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "nedostatek paměti";
  } catch (const std::exception& exception) {
    return std::string("vnitřní chyba: ") + exception.what();
  } catch (...) {
    return "vnitřní chyba";
  }
}

void PrintError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

std::string Quoted(const Text& text) { return "„" + EscapeForTerminal(text) + "“"; }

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

// The directory of a command, entered; false (and the message printed) when
// it cannot be.
bool EnterCommandDirectory(const Options& options, FileList& list, FileIdentity& identity) {
  const Text shown = options.directory ? *options.directory : list.Directory();
  std::error_code error = list.LastError();
  if (!error) error = EnterDirectory(list.Directory());
  if (!error) error = CurrentDirectoryIdentity(identity);
  if (error) {
    PrintError("do adresáře " + Quoted(shown) + " nelze vstoupit: " + SystemErrorText(error));
    return false;
  }
  return true;
}

// The journal of a command that is about to rename; false (and the refusal
// printed) when it cannot be written: then nothing is renamed.
bool OpenJournal(const JournalHeader& header, std::unique_ptr<JournalWriter>& writer) {
  const JournalWriter::OpenResult opened = JournalWriter::Open(header, writer);
  if (opened.ok()) return true;
  std::string message;
  switch (opened.problem) {
    case JournalWriter::Problem::kFolder:
      message = "složku záznamů pro vrácení " + Quoted(opened.path) +
                " nelze použít: " + SystemErrorText(opened.code);
      break;
    case JournalWriter::Problem::kInsideDirectory:
      message = "složka záznamů pro vrácení " + Quoted(opened.path) +
                " je sama přejmenovávaným adresářem";
      break;
    case JournalWriter::Problem::kWrite:
    case JournalWriter::Problem::kNone:
      message = "záznam pro vrácení " + Quoted(opened.path) +
                " nelze zapsat: " + SystemErrorText(opened.code);
      break;
  }
  PrintError(message +
             "; nic nebylo přejmenováno. Bez záznamu (a bez možnosti vrátit "
             "průchod zpět) přejmenuje volba „--no-journal“.");
  return false;
}

// Ends the journal with how the command ended; a failure only warns, the
// renames are done.
void FinishJournal(JournalWriter* writer, const PassTally& tally,
                   const std::vector<Outcome>& failures) {
  if (writer == nullptr) return;
  if (const std::error_code error = writer->Finish(tally, failures)) {
    PrintError("záznam pro vrácení " + Quoted(writer->Path()) +
               " nelze dokončit: " + SystemErrorText(error));
  }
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
      if (options.json) {
        AppendJsonLine(outcomes, i, options.dry_run, output.Buffer());
      } else {
        AppendOutcomeLine(outcomes, i, options.dry_run, output.Buffer());
      }
      output.Commit();
    };
    // The lines touch only `output`, which nothing else uses until Finish,
    // so they may be made on a thread of the command's own.
    hooks.stop = &StopFlag();
    return hooks;
  }

  // The summary and, for a command that was stopped, the line that says so;
  // the exit status.
  // `handled` outcomes, counted in `counts`.
  int Finish(const Counts& counts, std::size_t handled, const PassEnd& end, std::size_t total,
             bool journaled, std::size_t earlier = 0) {
    if (end.interrupted) memory_reserve.reset();
    progress_line.Clear();
    if (!options.json) {
      output.Buffer() +=
          undo ? UndoSummary(counts, options.dry_run, earlier) : Summary(counts, options.dry_run);
    }
    std::string stopped;
    if (end.stopped) {
      const std::string after = " po " + std::to_string(handled) + " z " + std::to_string(total);
      if (options.dry_run) {
        stopped = "Zkušební běh zastaven" + after + ".";
      } else if (undo && end.journal_failed) {
        // Another undo would meet the same full or closed state folder.
        stopped = "Vracení zastaveno" + after +
                  " přejmenování. Zbytek vrátí „tramsel-cli --undo --no-journal“, nebo "
                  "„tramsel-cli --undo“, až půjde do složky záznamů zapisovat.";
      } else if (undo) {
        stopped =
            "Vracení zastaveno" + after + " přejmenování. Zbytek vrátí další „tramsel-cli --undo“.";
      } else {
        stopped = "Průchod zastaven" + after + " souborů.";
        if (journaled) stopped += " Zpět jej vezme „tramsel-cli --undo“.";
      }
      stopped += '\n';
      // JSON lines stay JSON lines: the words go to the error stream.
      if (options.json) {
        output.Flush();
        Write(stopped, stderr);
      } else {
        output.Buffer() += stopped;
      }
    }
    output.Flush();
    if (end.interrupted) {
      // The lines above are every entry handled; the rest was not touched.
      PrintError(
          StopReason(end.interrupted) + "; práce se zastavila po " + std::to_string(handled) +
          " z " + std::to_string(total) +
          (undo ? " přejmenování, zbylá zůstala, jak byla" : " souborů, zbylé zůstaly, jak byly"));
    }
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
  std::unique_ptr<char[]> memory_reserve = std::make_unique_for_overwrite<char[]>(kMemoryReserve);
  OutputWriter output;
  ProgressLine progress_line;
};

void ReportJournalFailure(const JournalWriter& writer, bool undo) {
  // The undo of what was done writes a journal of its own: where the state
  // folder takes nothing more, only an undo without one can run.
  PrintError("záznam pro vrácení " + Quoted(writer.Path()) +
             " nelze dál zapisovat: " + SystemErrorText(writer.LastError()) +
             (undo ? "; vracení se zastavilo" : "; přejmenování se zastavilo") +
             " (je-li složka záznamů plná nebo jen pro čtení, poslouží „tramsel-cli --undo "
             "--no-journal“)");
}

int RunPass(const Options& options) {
  FileList list = options.directory ? FileList(*options.directory) : FileList();
  // Set before the first read, so that the directory is read only once.
  list.SetMask(options.FiltrPripon);
  if (list.Create() != ReadResult::kRead) {
    const Text shown = options.directory ? *options.directory : list.Directory();
    const std::string reason = SystemErrorText(list.LastError());
    if (list.ListingFailed()) {
      PrintError("obsah adresáře " + Quoted(shown) + " nelze vypsat: " + reason);
    } else {
      PrintError("do adresáře " + Quoted(shown) + " nelze vstoupit: " + reason);
    }
    return kExitUsage;
  }
  // The list's read has made its directory the current one: every name
  // below is relative to it.

  DiskFileSystem disk;
  std::unique_ptr<SimulatedFileSystem> simulated;
  FileSystem* files = &disk;
  if (options.dry_run) {
    simulated = SimulatedFileSystem::FromList(list);
    files = simulated.get();
  }

  const bool by_date = options.command == Command::kRenameByDate;
  std::unique_ptr<JournalWriter> journal;
  if (!options.dry_run && !options.no_journal && list.Count() > 0) {
    FileIdentity identity;
    if (const std::error_code error = CurrentDirectoryIdentity(identity)) {
      PrintError("do adresáře " + Quoted(list.Directory()) +
                 " nelze vstoupit: " + SystemErrorText(error));
      return kExitUsage;
    }
    const JournalHeader header =
        by_date
            ? RenameByDateHeader(list.Directory(), identity, options.NameS, options.FiltrPripon)
            : RenamePassHeader(list.Directory(), identity, options.controls, options.FiltrPripon);
    if (!OpenJournal(header, journal)) return kExitUsage;
  }

  ControlValues controls = options.controls;
  if (!by_date && PassWarnsOfForbiddenCharacters(controls) && list.Count() > 0) {
    // The window's warning panel: it informs, the pass goes on.
    std::fprintf(stderr, "%s\n", ForbiddenCharactersWarning().c_str());
  }

  Reporter reporter(options, false);
  PassHooks hooks = reporter.Hooks();
  hooks.identities = &list.Identities();
  hooks.journal = journal.get();
  const Text own_executable = OwnExecutableName();
  Outcomes outcomes;
  PassEnd end;
  if (by_date) {
    RenameByDateResult result =
        RunRenameByDate(list.Names(), options.NameS, own_executable, *files, hooks);
    outcomes = std::move(result.outcomes);
    end = result.end;
  } else {
    RenamePassResult result = RunRenamePass(list.Names(), controls, own_executable, *files, hooks);
    outcomes = std::move(result.outcomes);
    end = result.end;
  }
  const Counts counts = CountOutcomes(outcomes);
  if (journal != nullptr) {
    FinishJournal(journal.get(), TallyOf(outcomes, list.Names().size(), end),
                  FailedOutcomes(outcomes));
    if (end.journal_failed) ReportJournalFailure(*journal, false);
  }
  return reporter.Finish(counts, outcomes.size(), end, list.Names().size(),
                         journal != nullptr && journal->Recorded() > 0);
}

bool ReadShelf(JournalShelf& shelf) {
  if (const std::error_code error = ReadJournalFolder(shelf)) {
    PrintError("složku záznamů pro vrácení " + Quoted(shelf.folder) +
               " nelze přečíst: " + SystemErrorText(error));
    return false;
  }
  // Whatever cannot be trusted is named, and left alone.
  for (const JournalProblem& problem : shelf.problems) PrintError(ProblemText(problem));
  return true;
}

int RunHistory(const Options& options) {
  FileList list = options.directory ? FileList(*options.directory) : FileList();
  FileIdentity identity;
  if (!EnterCommandDirectory(options, list, identity)) return kExitUsage;
  JournalShelf shelf;
  if (!ReadShelf(shelf)) return kExitUsage;
  const std::vector<const JournalEntry*> entries = EntriesOf(shelf, identity, list.Directory());
  std::string out;
  bool shown = false;
  for (const JournalEntry* entry : entries) {
    // Nothing to take back, and not counted among the passes.
    if (!entry->Renamed()) continue;
    shown = true;
    if (options.json) {
      AppendHistoryJson(*entry, out);
    } else {
      AppendHistoryLine(*entry, out);
    }
  }
  if (!shown && !options.json) {
    std::fprintf(stderr, "V adresáři %s není zaznamenán žádný průchod.\n",
                 Quoted(list.Directory()).c_str());
  }
  return WriteAnswer(out);
}

int RunUndoCommand(const Options& options) {
  FileList list = options.directory ? FileList(*options.directory) : FileList();
  FileIdentity identity;
  if (!EnterCommandDirectory(options, list, identity)) return kExitUsage;
  JournalShelf shelf;
  if (!ReadShelf(shelf)) return kExitUsage;
  UndoChoice choice = UndoChoice::kNothing;
  const std::vector<const JournalEntry*> entries = EntriesOf(shelf, identity, list.Directory());
  const JournalEntry* entry = ChoosePassToUndo(entries, options.undo_id, choice);
  const std::string id = "„" + EscapeForTerminal(FromUtf8(options.undo_id)) + "“";
  switch (choice) {
    case UndoChoice::kFound:
      break;
    case UndoChoice::kNothing:
      PrintError("v adresáři " + Quoted(list.Directory()) +
                 " není žádný zaznamenaný průchod, který by šlo vrátit");
      return kExitUsage;
    case UndoChoice::kUnknownId:
      PrintError("v adresáři " + Quoted(list.Directory()) + " není průchod s označením " + id +
                 " (vypíše je „tramsel-cli --history“)");
      return kExitUsage;
    case UndoChoice::kAmbiguousId:
      PrintError("označení " + id + " má víc průchodů; zadejte jich víc znaků");
      return kExitUsage;
    case UndoChoice::kAlreadyUndone:
      PrintError("průchod " + id + " už byl vrácen");
      return kExitUsage;
    case UndoChoice::kRenamedNothing:
      PrintError("průchod " + id + " nic nepřejmenoval, není co vrátit");
      return kExitUsage;
    case UndoChoice::kRunning:
      PrintError("průchod " + entry->header.id + " ještě běží; vrátit jej lze, až skončí");
      return kExitUsage;
  }
  Journal pass;
  JournalProblem problem;
  if (Journal::Read(entry->path, pass, problem) != JournalDefect::kNone) {
    PrintError(ProblemText(problem));
    return kExitUsage;
  }
  std::fprintf(stderr, "Vrací se průchod %s z %s: %s %s\n", entry->header.id.c_str(),
               LocalTimeText(entry->header.time).c_str(), kProgramName,
               ShellWords(CommandArguments(entry->header)).c_str());

  DiskFileSystem disk;
  std::unique_ptr<SimulatedFileSystem> simulated;
  FileSystem* files = &disk;
  if (options.dry_run) {
    if (const std::error_code error = SimulatedFileSystem::FromCurrentDirectory(simulated)) {
      PrintError("obsah adresáře " + Quoted(list.Directory()) +
                 " nelze vypsat: " + SystemErrorText(error));
      return kExitUsage;
    }
    files = simulated.get();
  }

  // The undo is a pass of its own: journaled, so that it can be stopped and
  // taken back too.
  std::unique_ptr<JournalWriter> journal;
  if (!options.dry_run && !options.no_journal) {
    if (!OpenJournal(UndoHeader(list.Directory(), identity, entry->header.id), journal)) {
      return kExitUsage;
    }
  }

  Reporter reporter(options, true);
  PassHooks hooks = reporter.Hooks();
  hooks.journal = journal.get();
  NewerPasses newer(entries, *entry);
  // Marked as it goes: a killed undo leaves its pass showing what came back.
  const std::string mark_as =
      journal != nullptr ? journal->Header().id : std::string(kUndoWithoutJournal);
  const UndoResult result =
      RunUndo(pass, *files, hooks, &newer, options.dry_run ? nullptr : &mark_as);
  if (result.hold_error) {
    // Nothing was renamed: the undo's own journal recorded nothing and goes.
    if (journal != nullptr) journal->Finish(UndoTally(result));
    PrintError(HoldProblemText(*entry, result.hold_error));
    return kExitUsage;
  }
  const Counts counts = CountOutcomes(result.outcomes);
  if (journal != nullptr) {
    FinishJournal(journal.get(), UndoTally(result), UndoFailures(result));
    if (result.end.journal_failed) ReportJournalFailure(*journal, true);
  }
  // Stopped or not, what came back is marked: the next undo of the pass
  // retries only what is still out.
  bool marked = true;
  if (!options.dry_run) {
    const std::string undo_id =
        journal != nullptr && journal->Recorded() > 0 ? journal->Header().id : std::string();
    if (const std::error_code error = MarkTakenBack(shelf, pass, result, undo_id)) {
      // The files are back; only the history does not know it.
      marked = false;
      PrintError("záznam " + Quoted(entry->path) +
                 " nelze označit jako vrácený: " + SystemErrorText(error) +
                 "; vrácené soubory zůstanou vrácené, průchod se však dál nabízí k vrácení. "
                 "Označí jej „tramsel-cli --undo --id " +
                 entry->header.id + "“, až bude možné do záznamu zapisovat");
    }
  }
  for (const auto& [newer_id, files_renamed] : result.newer) {
    std::string message = "soubory (";
    message += std::to_string(files_renamed);
    message += "), které znovu přejmenoval novější průchod ";
    message += newer_id;
    message += ", vrátí až „tramsel-cli --undo --id ";
    message += newer_id;
    message += "“; potom tento průchod znovu „tramsel-cli --undo --id ";
    message += entry->header.id;
    message += "“";
    PrintError(message);
  }
  const int status =
      reporter.Finish(counts, result.outcomes.size(), result.end, result.total - result.earlier,
                      journal != nullptr, result.earlier);
  return !marked && status < kExitUsage ? kExitInternal : status;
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
    tramsel::cli::PrintError(tramsel::cli::StopReason(std::current_exception()) +
                             "; práce se zastavila");
    return tramsel::cli::kExitInternal;
  }
}
