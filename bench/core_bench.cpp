// SPDX-License-Identifier: GPL-3.0-or-later
// The core without the disk: names per second through the pipeline, the list
// order of 100,000 names, IntOrDefault, the text model, and a dry-run walk.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixture_names.h"
#include "rename/controls.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/pipeline.h"
#include "rename/rename_pass.h"
#include "rename/text.h"
#include "support/control_sets.h"

namespace tramsel {
namespace {

// Times the core's work on names in memory. The benchmarks prepare their input before the timed
// loop, run a core function over all of it in each iteration, and hand results to DoNotOptimize so
// that the compiler cannot drop the work. FixtureBytes makes the names, FixtureTexts decodes them,
// and RunPipelineOver is the shared body of the pipeline benchmarks, which differ only in their
// control values.
std::vector<std::string> FixtureBytes(std::size_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  char buffer[512];
  for (std::size_t i = 0; i < count; ++i) {
    // The length returned is that of the whole name even if it were cut short, so the buffer must
    // hold the longest one. The longest pattern with a 20-digit number stays far below 512 bytes.
    int length = FixtureName(i, buffer, sizeof buffer);
    names.emplace_back(buffer, static_cast<std::size_t>(length));
  }
  return names;
}

std::vector<Text> FixtureTexts(std::size_t count) {
  std::vector<Text> names;
  names.reserve(count);
  for (const std::string& bytes : FixtureBytes(count)) names.push_back(FromUtf8(bytes));
  return names;
}

void RunPipelineOver(benchmark::State& state, const ControlValues& controls) {
  const std::vector<Text> names = FixtureTexts(10000);
  for (auto _ : state) {
    // Begun anew in each iteration, so nothing one round leaves in the series can reach the next.
    SeriesContext series;
    series.entry_count = static_cast<std::int32_t>(names.size());
    for (const Text& name : names) benchmark::DoNotOptimize(RunPipeline(name, controls, series));
  }
  // Counts names, not rounds: 50 iterations over 10,000 names are 500,000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void BM_PipelineEveryStep(benchmark::State& state) {
  RunPipelineOver(state, testing::EveryControlSet());
}
BENCHMARK(BM_PipelineEveryStep);

// The series step replaces the whole name; without it the later steps work
// on the full-length names.
void BM_PipelineEveryStepButSeries(benchmark::State& state) {
  ControlValues controls = testing::EveryControlSet();
  controls.ZapisRadu.clear();
  RunPipelineOver(state, controls);
}
BENCHMARK(BM_PipelineEveryStepButSeries);

void BM_PipelineTypicalPass(benchmark::State& state) {
  ControlValues controls;
  controls.CoNahradit = AsciiText("_");
  controls.CimNahradit = AsciiText(" ");
  controls.RadioGroup1 = 3;
  RunPipelineOver(state, controls);
}
BENCHMARK(BM_PipelineTypicalPass);

void BM_PipelineNothingSet(benchmark::State& state) { RunPipelineOver(state, ControlValues{}); }
BENCHMARK(BM_PipelineNothingSet);

void BM_ListOrder(benchmark::State& state) {
  const std::vector<Text> names = FixtureTexts(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place. Without a fresh copy, every iteration after the first would sort
    // names already in order; the copying itself is kept off the clock.
    std::vector<Text> copy = names;
    state.ResumeTiming();
    SortInListOrder(copy);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IntOrDefault(benchmark::State& state) {
  // Some texts sit at the edges of a signed 32-bit number: 0x7FFFFFFF is 2147483647, the largest,
  // 2147483648 is one above it, and -2147483648 is the smallest.
  const std::vector<Text> texts = {
      AsciiText("3"),           AsciiText("  -42"), AsciiText("$1F"), AsciiText("0x7FFFFFFF"),
      AsciiText("2147483648"),  AsciiText("12 "),   AsciiText(""),    AsciiText("abc"),
      AsciiText("-2147483648"), AsciiText("+0X10"),
  };
  for (auto _ : state)
    for (const Text& text : texts) benchmark::DoNotOptimize(IntOrDefault(text, 1));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_IntOrDefault);

void BM_Utf8RoundTrip(benchmark::State& state) {
  const std::vector<std::string> names = FixtureBytes(10000);
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(ToUtf8(FromUtf8(name)));
  // One item is a decoding and an encoding together, not a single conversion.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_Utf8RoundTrip);

void BM_CaseMapping(benchmark::State& state) {
  const std::vector<Text> names = FixtureTexts(10000);
  for (auto _ : state)
    for (const Text& name : names) benchmark::DoNotOptimize(TextUpper(TextLower(name)));
  // One item covers two mappings, as the lowered name is what TextUpper gets.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_CaseMapping);

// The dry run's core: the typical pass over a simulated directory of
// 100,000 names, without the listing and without printing.
void BM_DryRunWalk(benchmark::State& state) {
  const std::vector<Text> names = FixtureTexts(static_cast<std::size_t>(state.range(0)));
  ControlValues controls;
  controls.CoNahradit = AsciiText("_");
  controls.CimNahradit = AsciiText(" ");
  controls.RadioGroup1 = 3;
  const Text own_exe = AsciiText("tramsel-cli");
  for (auto _ : state) {
    state.PauseTiming();
    // The pass renames files within this directory, so each iteration needs one that still holds
    // the original names. Building it is not timed.
    SimulatedFileSystem files(names);
    state.ResumeTiming();
    // The pass gets its own copy, so the controls stay the same for the next iteration whatever it
    // does to them.
    ControlValues pass_controls = controls;
    benchmark::DoNotOptimize(RunRenamePass(names, pass_controls, own_exe, files).outcomes.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DryRunWalk)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramsel

// Expands to main, so it has to stand outside the namespaces; it runs the benchmarks registered
// above.
BENCHMARK_MAIN();
