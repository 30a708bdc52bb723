// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_undo.h"

#include <exception>

#include "pass_journal.h"
#include "rename/environment.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"
#include "texts/system_error_text.h"

namespace tramsel {

namespace {

// Finds a pass that can be taken back, foresees its undo and carries it out. PrepareUndo reads the
// folder's entries through ReadFolderHistory, chooses one, reads its journal and runs RunUndo over
// a simulated directory, leaving all of it in an UndoOffer; CarryOutUndo runs the same RunUndo on
// the given file system and marks the pass. The offer must outlive that second step, which uses
// its entries, journal and shelf. Both steps change the process's current directory to the list's.
std::string Quoted(const Text& text) { return "„" + EscapeForTerminal(text) + "“"; }

}  // namespace

// entries is cleared first, so a failure leaves it empty with the reason in problem. A success
// leaves the process in the listed directory, where PrepareUndo then takes its listing.
bool ReadFolderHistory(const FileList& list, JournalShelf& shelf,
                       std::vector<const JournalEntry*>& entries, std::string& problem) {
  entries.clear();
  FileIdentity identity;
  std::error_code error = EnterDirectory(list.Directory());
  // Taken from the current directory, so only after it was entered.
  if (!error) error = CurrentDirectoryIdentity(identity);
  if (error) {
    problem = "Do adresáře " + Quoted(list.Directory()) +
              " nelze přejít: " + SystemErrorText(error) + ".";
    return false;
  }
  if (const std::error_code read = ReadJournalFolder(shelf)) {
    problem = "Složku záznamů pro vrácení " + Quoted(shelf.folder) +
              " nelze přečíst: " + SystemErrorText(read) + ".";
    return false;
  }
  entries = EntriesOf(shelf, identity, list.Directory());
  // A pass that renamed nothing has nothing to take back, and is not shown.
  std::erase_if(entries, [](const JournalEntry* entry) { return !entry->Renamed(); });
  return true;
}

UndoLookup PrepareUndo(const FileList& list, const std::string& id,
                       std::unique_ptr<UndoOffer>& offer, std::string& problem) {
  // On the heap and filled in place, because entries and entry point into the offer's own shelf.
  // It exists even when the lookup fails, so the return value decides whether it may be used.
  offer = std::make_unique<UndoOffer>();
  std::vector<const JournalEntry*>& entries = offer->entries;
  if (!ReadFolderHistory(list, offer->shelf, entries, problem)) return UndoLookup::kProblem;
  UndoChoice choice = UndoChoice::kNothing;
  offer->entry = ChoosePassToUndo(entries, id, choice);
  if (choice == UndoChoice::kRunning) {
    problem = "Průchod " + offer->entry->header.id + " ještě běží; vrátit jej lze, až skončí.";
    offer->entry = nullptr;
    return UndoLookup::kNothing;
  }
  if (offer->entry == nullptr) {
    problem = choice == UndoChoice::kAlreadyUndone
                  ? "Průchod " + id + " už byl vrácen."
                  : "V adresáři " + Quoted(list.Directory()) +
                        " není žádný zaznamenaný průchod, který by šlo vrátit.";
    return UndoLookup::kNothing;
  }
  JournalProblem defect;
  if (Journal::Read(offer->entry->path, offer->journal, defect) != JournalDefect::kNone) {
    problem = ProblemText(defect) + ".";
    return UndoLookup::kProblem;
  }
  std::unique_ptr<SimulatedFileSystem> simulated;
  if (const std::error_code listed = SimulatedFileSystem::FromCurrentDirectory(simulated)) {
    problem = "Obsah adresáře " + Quoted(list.Directory()) +
              " nelze vypsat: " + SystemErrorText(listed) + ".";
    return UndoLookup::kProblem;
  }
  NewerPasses newer(entries, *offer->entry);
  // Without hooks or a mark: the dry run works on the simulated files and is given no journal to
  // record in.
  offer->dry_run = RunUndo(offer->journal, *simulated, {}, &newer);
  // A question over half a foresight would mislead: the fault goes on up.
  if (offer->dry_run.end.interrupted) std::rethrow_exception(offer->dry_run.end.interrupted);
  return UndoLookup::kReady;
}

UndoResult CarryOutUndo(const FileList& list, const UndoOffer& offer, JournalWriter* journal,
                        FileSystem& files, std::string& problem, const PassHooks& hooks) {
  problem.clear();
  // Entered again, since the current directory belongs to the whole process and may have changed
  // since the offer was made.
  if (const std::error_code error = EnterDirectory(list.Directory())) {
    problem = "Do adresáře " + Quoted(list.Directory()) +
              " nelze přejít: " + SystemErrorText(error) + ".";
    return {};
  }
  // hooks is const, and the journal argument replaces whatever journal it names.
  PassHooks undo_hooks = hooks;
  undo_hooks.journal = journal;
  NewerPasses newer(offer.entries, *offer.entry);
  // Marked as it goes, with the pass's journal held: a killed undo leaves
  // its pass showing what came back, and nothing prunes it meanwhile.
  const std::string mark_as =
      journal != nullptr ? journal->Header().id : std::string(kUndoWithoutJournal);
  UndoResult result = RunUndo(offer.journal, files, undo_hooks, &newer, &mark_as);
  // Ends before the marking below; the undo's own journal, if there is one, is still finished with
  // its counts.
  if (result.hold_error) {
    if (journal != nullptr) journal->Finish(UndoTally(result));
    problem = HoldProblemText(*offer.entry, result.hold_error) + ".";
    return result;
  }
  FinishWindowJournal(journal, UndoTally(result), UndoFailures(result), result.end, true);
  // Stopped or not, what came back is marked: the next undo of the pass
  // tries only what is still out.
  {
    // An undo that recorded nothing, or ran without a journal, gives no id to mark with.
    const std::string undo_id =
        journal != nullptr && journal->Recorded() > 0 ? journal->Header().id : std::string();
    if (const std::error_code error = MarkTakenBack(offer.shelf, offer.journal, result, undo_id)) {
      // An undo that stopped has not brought every file back.
      problem = std::string(result.end.stopped ? "Záznam " : "Soubory jsou vráceny, ale záznam ") +
                Quoted(offer.entry->path) +
                " nelze označit jako vrácený: " + SystemErrorText(error) +
                ". Příští vrácení jej nabídne znovu.";
    }
  }
  return result;
}

}  // namespace tramsel
