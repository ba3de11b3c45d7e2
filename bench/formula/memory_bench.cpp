// Peak memory of one run of a long sum over the most bars, against the number of terms: a
// run keeps a bounded number of temporaries and frees the rest after their last use.
// Target: the 4,000-term sum over 99,998 bars under 1 GB (it took 3.1 GB when every
// temporary stayed until the run ended); past the kept temporaries the peak stays flat.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formula/interpreter.h"

namespace vorelin {
namespace {

constexpr int kBars = kRawSeriesLimit;

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// In a child process, so that each size has its own peak: the bars, then one run of
// X:C+C+...; the growth of the peak resident size over the bars alone, in kilobytes.
long PeakGrowthOfSum(int terms) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    TGS gs;
    std::vector<double> values(kBars);
    for (int i = 0; i < kBars; ++i) values[i] = 10 + (i * 7919 % 1000) / 100.0;
    for (const char* name : {"date", "time", "open", "high", "low", "close", "amount", "vol"}) {
      gs.SetRawSeries(name, values.data(), kBars);
    }
    std::string text = "X:C";
    for (int k = 1; k < terms; ++k) text += "+C";
    text += ";";
    const long before = ResidentKilobytes();
    long growth = -1;
    if (gs.CompileText(text)) {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      growth = usage.ru_maxrss - before;
    }
    if (write(channel[1], &growth, sizeof growth) != sizeof growth) _exit(1);
    _exit(0);
  }
  close(channel[1]);
  long growth = -1;
  if (read(channel[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return growth;
}

void BM_SumPeakMemory(benchmark::State& state) {
  long growth = 0;
  for (auto _ : state) growth = PeakGrowthOfSum(static_cast<int>(state.range(0)));
  if (growth < 0) state.SkipWithError("the run failed");
  state.counters["peak_MB"] = static_cast<double>(growth) / 1024.0;
}
BENCHMARK(BM_SumPeakMemory)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorelin

BENCHMARK_MAIN();
