// tramsel-cli: the rename pass or the rename by date over one directory,
// without a window. Exit status: 0 every rename succeeded (or would), 1 some
// failed (or would), 2 bad input or a directory that cannot be entered,
// 3 the work stopped early (memory ran out, an internal error).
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
#include "progress.h"
#include "rename/environment.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "rename/version.h"
#include "report.h"
#include "system_error_text.h"

namespace tramsel::cli {
namespace {

constexpr int kExitAllRenamed = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInternal = 3;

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

// Output goes out in pieces of this size: a write per line would cost more
// than the renames of a large directory.
constexpr std::size_t kOutputChunk = 1 << 16;

void PrintError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

std::string Quoted(const Text& text) { return "„" + EscapeForTerminal(text) + "“"; }

void Write(const std::string& bytes, std::FILE* stream) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

int Run(const std::vector<std::string>& arguments) {
  auto memory_reserve = std::make_unique_for_overwrite<char[]>(kMemoryReserve);
  const ParseResult parsed = ParseArguments(arguments);
  if (!parsed.ok()) {
    PrintError(parsed.error);
    std::fprintf(stderr, "Nápovědu vypíše „%s --help“.\n", kProgramName);
    return kExitUsage;
  }
  const Options& options = parsed.options;
  if (options.command == Command::kHelp) {
    Write(UsageText(), stdout);
    return kExitAllRenamed;
  }
  if (options.command == Command::kVersion) {
    std::printf("%s %s\n", kProgramName, kVersion);
    return kExitAllRenamed;
  }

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

  const Text own_executable = OwnExecutableName();
  ProgressLine progress_line(stderr, IsTerminal(stderr));
  const Progress progress = [&progress_line](std::size_t done, std::size_t total) {
    progress_line.Update(done, total);
  };

  std::vector<Outcome> outcomes;
  bool warning = false;
  std::exception_ptr interrupted;
  if (options.command == Command::kRenameByDate) {
    RenameByDateResult by_date =
        RunRenameByDate(list.Entries(), options.NameS, own_executable, *files, progress);
    interrupted = by_date.end.interrupted;
    outcomes = std::move(by_date.outcomes);
  } else {
    ControlValues controls = options.controls;
    RenamePassResult pass =
        RunRenamePass(list.Entries(), controls, own_executable, *files, progress);
    warning = pass.warning;
    interrupted = pass.end.interrupted;
    outcomes = std::move(pass.outcomes);
  }
  if (interrupted) memory_reserve.reset();
  progress_line.Clear();

  if (warning) {
    // The window's warning panel: it informs, the pass has gone on.
    std::fprintf(stderr, "V názvu souboru nesmí být žádný z těchto znaků: %s\n",
                 kForbiddenNameCharacters);
  }

  std::string out;
  out.reserve(kOutputChunk + 1024);
  for (const Outcome& outcome : outcomes) {
    if (options.json) {
      AppendJsonLine(outcome, options.dry_run, out);
    } else {
      AppendOutcomeLine(outcome, options.dry_run, out);
    }
    if (out.size() >= kOutputChunk) {
      Write(out, stdout);
      out.clear();
    }
  }
  const Counts counts = CountOutcomes(outcomes);
  if (!options.json) out += Summary(counts, options.dry_run);
  Write(out, stdout);
  std::fflush(stdout);
  if (interrupted) {
    // The lines above are every entry handled; the rest was not touched.
    PrintError(StopReason(interrupted) + "; práce se zastavila po " +
               std::to_string(outcomes.size()) + " z " + std::to_string(list.Entries().size()) +
               " souborů, zbylé zůstaly, jak byly");
    return kExitInternal;
  }
  return counts.failed > 0 ? kExitSomeFailed : kExitAllRenamed;
}

}  // namespace
}  // namespace tramsel::cli

int main(int argc, char** argv) {
  tramsel::cli::PrepareConsole();
  try {
    return tramsel::cli::Run(tramsel::cli::CommandLineArguments(argc, argv));
  } catch (...) {
    tramsel::cli::PrintError(tramsel::cli::StopReason(std::current_exception()) +
                             "; práce se zastavila");
    return tramsel::cli::kExitInternal;
  }
}
