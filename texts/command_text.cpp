// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/command_text.h"

#include <new>
#include <string>

#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"
#include "texts/system_error_text.h"

namespace tramsel {

namespace {

std::string Number(std::size_t value) { return std::to_string(value); }

// Where the window and tramsel-cli send the user to take a pass back.
std::string UndoHint(Voice voice) {
  // The window's hint is a bare key, the other a quoted command; callers put either straight into
  // a running sentence.
  return voice == Voice::kWindow ? "Ctrl+Z" : "„tramsel-cli --undo“";
}

// Says why BlockText's kNoPass found nothing to take back. Each choice with a cause of its own
// returns from the switch; kNothing and kFound fall out of it to the general sentence at the end,
// so the result is never empty.
std::string NoPassText(const CommandBlock& blocked, const Text& shown) {
  const std::string id = Quoted(blocked.id);
  switch (blocked.choice) {
    case UndoChoice::kUnknownId:
      return "v adresáři " + Quoted(shown) + " není průchod s označením " + id +
             " (vypíše je „tramsel-cli --history“)";
    case UndoChoice::kAmbiguousId:
      return "označení " + id + " má víc průchodů; zadejte jich víc znaků";
    case UndoChoice::kAlreadyUndone:
      return "průchod " + id + " už byl vrácen";
    case UndoChoice::kRenamedNothing:
      return "průchod " + id + " nic nepřejmenoval, není co vrátit";
    case UndoChoice::kRunning:
      return "průchod " + blocked.id + " ještě běží; vrátit jej lze, až skončí";
    case UndoChoice::kNothing:
    case UndoChoice::kFound:
      break;
  }
  return "v adresáři " + Quoted(shown) + " není žádný zaznamenaný průchod, který by šlo vrátit";
}

// Nothing was taken back: the pass's journal could not be held.
std::string HeldText(const CommandBlock& blocked) {
  // Compared with std::errc, not with raw numbers, so that the system's own codes match through
  // their generic condition. The two conditions are one value on Linux but may differ elsewhere,
  // hence both. Any other code is told as a journal that cannot be opened.
  if (blocked.code == std::errc::operation_would_block ||
      blocked.code == std::errc::resource_unavailable_try_again) {
    return "průchod " + blocked.id + " právě vrací jiné vracení; vrátit jej lze, až skončí";
  }
  return "záznam " + Quoted(blocked.path) + " nelze otevřít: " + SystemErrorText(blocked.code) +
         "; nic se nevrátilo";
}

// Of the problems BlockText lets through to here, only kJournalFile reaches the default.
// kJournalInside prints no system error: the folder's place is the reason, not a failed call.
std::string JournalOpenText(const CommandBlock& blocked) {
  const std::string where = "záznam pro vrácení nelze zapsat do " + Quoted(blocked.path);
  switch (blocked.problem) {
    case CommandProblem::kJournalFolder:
      return where + ", složku záznamů nelze použít: " + SystemErrorText(blocked.code);
    case CommandProblem::kJournalInside:
      return where + ", složka záznamů je sama přejmenovávaným adresářem";
    default:
      return where + ": " + SystemErrorText(blocked.code);
  }
}

}  // namespace

// Escapes before it adds the quotation marks, so control characters in a file name cannot act on
// the terminal and the marks themselves stay as written.
std::string Quoted(const Text& text) {
  std::string escaped = EscapeForTerminal(text);
#ifdef _WIN32
  // No name holds a backslash there: it only separates a path's folders,
  // and is shown as it is.
  for (std::size_t at = 0; (at = escaped.find("\\\\", at)) != std::string::npos; ++at) {
    // Drops one backslash of the pair, and the loop's ++at then steps over the one kept. Four in a
    // row, the escaped start of a UNC path, thus become two; without the step they would shrink to
    // one.
    escaped.erase(at, 1);
  }
#endif
  return "„" + escaped + "“";
}
// Decodes first, so that UTF-8 text goes through the same escaping as a Text.
std::string Quoted(std::string_view utf8) { return Quoted(FromUtf8(utf8)); }

// Turns a clause of this file into a sentence: a capital in front, a full stop behind. The clause
// must therefore come without its own stop. An empty one stays empty, which also keeps text[0]
// valid below.
std::string Sentence(const std::string& clause) {
  if (clause.empty()) return clause;
  // Decoded so that the first element is a whole character: "š" is two bytes in UTF-8, and raising
  // the first byte alone would not give "Š".
  Text text = FromUtf8(clause);
  text[0] = TextUpper(Text(1, text[0]))[0];
  return ToUtf8(text) + ".";
}

// A clause, lower-case and without a full stop, as are ListingText and most results of BlockText;
// Sentence finishes it where a whole sentence is wanted.
std::string DirectoryText(const Text& directory, std::error_code code) {
  return "do adresáře " + Quoted(directory) + " nelze přejít: " + SystemErrorText(code);
}

std::string ListingText(const Text& directory, std::error_code code) {
  return "obsah adresáře " + Quoted(directory) + " nelze vypsat: " + SystemErrorText(code);
}

// Already a whole sentence, unlike the clauses around it: passing it to Sentence would double the
// full stop.
std::string NoHistoryText(const Text& directory) {
  return "V adresáři " + Quoted(directory) + " není zaznamenán žádný průchod.";
}

// Gives the clause for whatever kept a command from starting, or an empty string when there is
// nothing to report, as after a cancel. The three journal problems leave the switch for the shared
// ending, the only place where the voice changes the text.
std::string BlockText(const CommandBlock& blocked, const Text& shown, Voice voice) {
  switch (blocked.problem) {
    case CommandProblem::kNone:
    case CommandProblem::kCancelled:
      return {};
    case CommandProblem::kDirectory:
      return DirectoryText(shown, blocked.code);
    case CommandProblem::kListing:
      return ListingText(shown, blocked.code);
    case CommandProblem::kJournalFolderRead:
      return "složku záznamů pro vrácení " + Quoted(blocked.path) +
             " nelze přečíst: " + SystemErrorText(blocked.code);
    case CommandProblem::kNoPass:
      return NoPassText(blocked, shown);
    case CommandProblem::kPassJournal:
      return ProblemText(blocked.pass_journal);
    case CommandProblem::kPassHeld:
      return HeldText(blocked);
    case CommandProblem::kJournalFolder:
    case CommandProblem::kJournalInside:
    case CommandProblem::kJournalFile:
      break;
  }
  std::string text = JournalOpenText(blocked);
  // Only the command line is told of the option. The window offers the same choice as a question,
  // in WithoutJournalQuestion, which asks for this text in the window's voice so that no option
  // shows up in it.
  if (voice == Voice::kCli) {
    text +=
        "; nic nebylo přejmenováno. Bez záznamu (a bez možnosti vrátit průchod zpět) "
        "přejmenuje volba „--no-journal“";
  }
  return text;
}

std::string WithoutJournalQuestion(const CommandBlock& blocked, const Text& shown) {
  return Sentence(BlockText(blocked, shown, Voice::kWindow)) +
         "\n\nPřejmenovat přesto, bez záznamu a bez možnosti vrátit přepis zpět?";
}

// The command shown is rebuilt from the arguments the pass's journal header gives, not from the
// controls as they stand now.
std::string UndoBeginsText(const JournalEntry& pass) {
  return "Vrací se průchod " + pass.header.id + " z " + LocalTimeText(pass.header.time) + ": " +
         kProgramName + " " + ShellWords(CommandArguments(pass.header));
}

std::string JournalStopText(const CommandReport& report, Voice voice) {
  const bool undo = report.kind == CommandKind::kUndo;
  std::string text = "záznam pro vrácení " + Quoted(report.journal_path) +
                     " nelze dál zapisovat: " + SystemErrorText(report.journal_error) +
                     (undo ? "; vracení se zastavilo" : "; přejmenování se zastavilo");
  // The undo of what was done writes a journal of its own: where the state
  // folder takes nothing more, only an undo without one can run.
  if (voice == Voice::kCli) {
    text +=
        " (je-li složka záznamů plná nebo jen pro čtení, poslouží „tramsel-cli --undo "
        "--no-journal“)";
  }
  return text;
}

std::string JournalFinishText(const CommandReport& report) {
  return "záznam pro vrácení " + Quoted(report.journal_path) +
         " nelze dokončit: " + SystemErrorText(report.finish_error);
}

std::string MarkFailedText(const CommandReport& report, Voice voice) {
  // The shared middle lacks its first word, since each voice puts its own beginning before
  // "záznam" or "Záznam". The command line's result is a clause without a final stop, the window's
  // is whole sentences.
  const std::string what = Quoted(report.pass.path) +
                           " nelze označit jako vrácený: " + SystemErrorText(report.mark_error);
  if (voice == Voice::kCli) {
    return "záznam " + what +
           "; vrácené soubory zůstanou vrácené, průchod se však dál nabízí k vrácení. "
           "Označí jej „tramsel-cli --undo --id " +
           report.pass.header.id + "“, až bude možné do záznamu zapisovat";
  }
  // An undo that stopped has not brought every file back.
  return (report.end.stopped ? "Záznam " : "Soubory jsou vráceny, ale záznam ") + what +
         ". Příští vrácení jej nabídne znovu.";
}

// The order matters: these files now bear the names the newer pass gave them, so that pass has to
// go back first and this one again after it. The count stands in brackets, so the noun needs no
// form for each number.
std::string NewerPassText(const std::string& newer_id, std::size_t files,
                          const std::string& pass_id) {
  return "soubory (" + Number(files) + "), které znovu přejmenoval novější průchod " + newer_id +
         ", vrátí až „tramsel-cli --undo --id " + newer_id +
         "“; potom tento průchod znovu „tramsel-cli --undo --id " + pass_id + "“";
}

// Tells how far a stopped command came and what takes it back. The dry run is answered first
// because it renamed nothing and so needs no hint at undoing. With 3 of 10 handled, a pass on the
// command line begins "Průchod zastaven po 3 z 10 souborů".
std::string StopText(const CommandReport& report, Voice voice) {
  const std::string after = " po " + Number(report.end.handled) + " z " + Number(report.total);
  if (report.dry_run) return "Zkušební běh zastaven" + after + ".";
  if (report.kind == CommandKind::kUndo) {
    const std::string how_far = "Vracení zastaveno" + after + " přejmenování. Zbytek vrátí ";
    // The window's wording already holds "další", the command's does not. The last return of this
    // branch therefore adds the word for the command line only, or the window would say it twice.
    const std::string again = voice == Voice::kWindow ? "další Ctrl+Z" : "„tramsel-cli --undo“";
    // Another undo would meet the same full or closed state folder.
    if (report.end.journal_failed) {
      return how_far + "„tramsel-cli --undo --no-journal“, nebo " + again +
             ", až půjde do složky záznamů zapisovat.";
    }
    return how_far + (voice == Voice::kWindow ? again : "další " + again) + ".";
  }
  std::string text =
      (voice == Voice::kWindow ? "Přepis zastaven" : "Průchod zastaven") + after + " souborů";
  // Without a record in the journal there is nothing an undo could read, so no way back is
  // offered.
  if (report.journal_records == 0) return text + ".";
  if (report.end.journal_failed) {
    // An undo would meet the same full or closed state folder; what was
    // renamed is counted as the history counts the records.
    return text + ", přejmenováno " + std::to_string(CountOutcomes(report.outcomes).renamed) +
           ". Zpět jej vezme „tramsel-cli --undo --no-journal“, nebo " + UndoHint(voice) +
           ", až půjde do složky záznamů zapisovat.";
  }
  return text + ". Zpět jej vezme " + UndoHint(voice) + ".";
}

// Rethrowing is the way to learn what an exception_ptr holds. The pointer must not be null, for
// which std::rethrow_exception is undefined. std::bad_alloc derives from std::exception and has to
// be caught before it, or lack of memory would be told as an internal error.
std::string FaultReason(const std::exception_ptr& error) {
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

// The window gets whole sentences without counts. The command line gets a clause that counts the
// outcomes gathered before the fault: 4 outcomes of 10 files read "po 4 z 10 souborů".
std::string FaultText(const CommandReport& report, Voice voice) {
  if (voice == Voice::kWindow) return FaultSentences(report.end.interrupted);
  // The lines before it are every entry handled; the rest was not touched.
  return FaultReason(report.end.interrupted) + "; práce se zastavila po " +
         Number(report.outcomes.size()) + " z " + Number(report.total) +
         (report.kind == CommandKind::kUndo ? " přejmenování, zbylá zůstala, jak byla"
                                            : " souborů, zbylé zůstaly, jak byly");
}

// Needs a non-null pointer and the same order of handlers as FaultReason, but returns finished
// sentences that also say what names the files have now.
std::string FaultSentences(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "Nedostatek paměti: práce se zastavila. Soubory, které už byly přejmenovány, mají "
           "nové názvy; ostatní své původní.";
  } catch (const std::exception& exception) {
    return std::string("Vnitřní chyba: ") + exception.what() +
           ". Práce se zastavila; soubory, které už byly přejmenovány, mají nové názvy.";
  } catch (...) {
    return "Vnitřní chyba. Práce se zastavila; soubory, které už byly přejmenovány, mají nové "
           "názvy.";
  }
}

std::string UndoLeftText(const CommandReport& report) {
  return UndoSummary(CountOutcomes(report.outcomes), false, report.earlier) +
         " Které soubory zůstaly, jak jsou, a proč, uvádějí podrobnosti.";
}

// Built from foreseen outcomes, before anything is taken back; "renamed" here means a file that
// would get its old name again.
std::string UndoQuestionText(const Outcomes& foreseen) {
  const Counts counts = CountOutcomes(foreseen);
  std::string text = "Vrátí se zpět: " + std::to_string(counts.renamed) +
                     ", nelze vrátit: " + std::to_string(counts.failed) +
                     ", průchod nepřejmenoval: " + std::to_string(counts.skipped) + ".";
  // True as soon as one file would stay: 8 renamed, 1 failed and 1 skipped of 10 give 8 < 10. With
  // all 10 renamed, or with an empty list, the pointer to the details is left out.
  if (counts.renamed < static_cast<int>(foreseen.size())) {
    text += " Co zůstane, jak je, a proč, uvádějí podrobnosti.";
  }
  return text;
}

// The verb follows `kept` and the noun follows `files`, each by itself: 1 and 5 give "Název si
// ponechal 1 z 5 souborů."
std::string KeptNamesText(int kept, int files) {
  return std::string("Název si ") + (kept == 1 ? "ponechal " : "ponechalo ") +
         std::to_string(kept) + " z " + std::to_string(files) +
         (files == 1 ? " souboru." : " souborů.");
}

}  // namespace tramsel
