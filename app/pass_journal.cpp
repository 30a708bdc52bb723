/*
 * Wraps the undo journal around one pass of the window: one function opens it before the first
 * rename, the other closes it with the tally of what happened. Opening yields a writer the caller
 * owns, or null, and closing accepts that null, so a pass runs the same way with or without a
 * journal. Failures end as lines on standard error and are not handed back as error codes.
 */
#include "pass_journal.h"

#include <cstdio>
#include <string>

#include "rename/file_list.h"
#include "texts/system_error_text.h"

namespace tramsel {

namespace {

void PrintLine(const std::string& text) { std::fprintf(stderr, "tramsel: %s\n", text.c_str()); }

std::string Quoted(const Text& path) { return "„" + ToUtf8(path) + "“"; }

}  // namespace

std::unique_ptr<JournalWriter> OpenWindowJournal(const FileList& list, JournalHeader header) {
  header.directory = list.Directory();
  // The identity is read from the current directory while the name comes from the list, so both
  // must mean the same directory when this is called.
  if (const std::error_code error = CurrentDirectoryIdentity(header.directory_identity)) {
    PrintLine("záznam pro vrácení nelze zapsat: adresář " + Quoted(list.Directory()) +
              " nelze určit (" + SystemErrorText(error) + "); přejmenovává se bez záznamu");
    return nullptr;
  }
  std::unique_ptr<JournalWriter> journal;
  const JournalWriter::OpenResult opened = JournalWriter::Open(std::move(header), journal);
  if (opened.ok()) return journal;
  // A journal placed inside the directory being renamed has its own wording; the other problems
  // are told through the system error code.
  const std::string reason = opened.problem == JournalWriter::Problem::kInsideDirectory
                                 ? "je to přejmenovávaný adresář"
                                 : SystemErrorText(opened.code);
  PrintLine("záznam pro vrácení nelze zapsat do " + Quoted(opened.path) + " (" + reason +
            "); přejmenovává se bez záznamu, průchod nepůjde vrátit");
  return nullptr;
}

void FinishWindowJournal(JournalWriter* journal, const Outcomes& outcomes, const PassEnd& end,
                         std::size_t total) {
  if (journal == nullptr) return;
  if (end.journal_failed) {
    PrintLine("záznam pro vrácení " + Quoted(journal->Path()) + " nelze dál zapisovat (" +
              SystemErrorText(journal->LastError()) + "); přejmenování se zastavilo");
  }
  // Finish is tried even after a failed write, so one pass can print two lines.
  if (const std::error_code error = journal->Finish(TallyOf(outcomes, total, end))) {
    PrintLine("záznam pro vrácení " + Quoted(journal->Path()) +
              " nelze dokončit: " + SystemErrorText(error));
  }
}

}  // namespace tramsel
