// SPDX-License-Identifier: GPL-3.0-or-later
#include "pass_journal.h"

#include <cstdio>
#include <string>

#include "qt_text.h"
#include "rename/file_list.h"
#include "texts/system_error_text.h"

namespace tramsel {

namespace {

void PrintLine(const std::string& text) { std::fprintf(stderr, "tramsel: %s\n", text.c_str()); }

std::string Quoted(const Text& path) { return "„" + ToUtf8(path) + "“"; }

}  // namespace

// Returns either a writer or a problem text for the user, not both. The header is taken by value
// because the directory and its identity are filled in here.
WindowJournal OpenWindowJournal(const FileList& list, JournalHeader header) {
  WindowJournal journal;
  header.directory = list.Directory();
  // The identity is taken from the process's current directory, so that must be the listed
  // directory when this is called.
  if (const std::error_code error = CurrentDirectoryIdentity(header.directory_identity)) {
    journal.problem = QString::fromStdString("Záznam pro vrácení nelze zapsat: adresář " +
                                             Quoted(list.Directory()) + " nelze určit (" +
                                             SystemErrorText(error) + ").");
    return journal;
  }
  const JournalWriter::OpenResult opened = JournalWriter::Open(std::move(header), journal.writer);
  if (opened.ok()) return journal;
  // Without a writer the pass has no journal, and FinishWindowJournal accepts the null pointer
  // that results.
  journal.writer.reset();
  // A journal that would lie in the directory being renamed is refused by rule, so it gets its own
  // wording; other problems are explained by their system error.
  const std::string reason = opened.problem == JournalWriter::Problem::kInsideDirectory
                                 ? "je to přejmenovávaný adresář"
                                 : SystemErrorText(opened.code);
  journal.problem = QString::fromStdString("Záznam pro vrácení nelze zapsat do " +
                                           Quoted(opened.path) + " (" + reason + ").");
  return journal;
}

std::string JournalStopReason(const JournalWriter& journal, bool undo) {
  return "záznam pro vrácení " + Quoted(journal.Path()) +
         " nelze dál zapisovat: " + SystemErrorText(journal.LastError()) +
         (undo ? "; vracení se zastavilo" : "; přejmenování se zastavilo");
}

// The end of a rename pass: the tally and the failures are worked out from the outcomes. The null
// test comes first to spare that work when there is no journal.
void FinishWindowJournal(JournalWriter* journal, const Outcomes& outcomes, const PassEnd& end,
                         std::size_t total) {
  if (journal == nullptr) return;
  FinishWindowJournal(journal, TallyOf(outcomes, total, end), FailedOutcomes(outcomes), end, false);
}

void FinishWindowJournal(JournalWriter* journal, const PassTally& tally,
                         const std::vector<Outcome>& failures, const PassEnd& end, bool undo) {
  if (journal == nullptr) return;
  // Printed before Finish is tried, so a journal that broke during the pass can give two lines:
  // why the pass stopped, and why the journal could not be completed.
  if (end.journal_failed) PrintLine(JournalStopReason(*journal, undo));
  // Finish is called even after a failed write. Its error goes to stderr only; the caller is not
  // told.
  if (const std::error_code error = journal->Finish(tally, failures)) {
    PrintLine("záznam pro vrácení " + Quoted(journal->Path()) +
              " nelze dokončit: " + SystemErrorText(error));
  }
}

}  // namespace tramsel
