// tramsel-cli: the rename pass or the rename by date over one directory,
// without a window. Exit status: 0 every rename succeeded (or would), 1 some
// failed (or would), 2 bad input or a directory that cannot be entered.
#include <cstdio>
#include <exception>
#include <memory>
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
  if (options.command == Command::kRenameByDate) {
    outcomes =
        RunRenameByDate(list.Entries(), options.NameS, own_executable, *files, progress).outcomes;
  } else {
    ControlValues controls = options.controls;
    RenamePassResult pass =
        RunRenamePass(list.Entries(), controls, own_executable, *files, progress);
    warning = pass.warning;
    outcomes = std::move(pass.outcomes);
  }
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
  return counts.failed > 0 ? kExitSomeFailed : kExitAllRenamed;
}

}  // namespace
}  // namespace tramsel::cli

int main(int argc, char** argv) {
  tramsel::cli::PrepareConsole();
  try {
    return tramsel::cli::Run(tramsel::cli::CommandLineArguments(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: vnitřní chyba: %s\n", tramsel::cli::kProgramName, error.what());
    return 1;
  }
}
