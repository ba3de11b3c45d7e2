// The appended-bar step of the functions that go on from the last run: 1,000 bars appended
// one at a time, each followed by a rerun, on top of 20,000 and of 100,000 bars. A step
// that walks the history shows as five times the time at the longer data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formula/incremental_run.h"
#include "formula/interpreter.h"

namespace vorelin {
namespace {

constexpr int kSteps = 1000;
constexpr const char* kColumns[] = {"date", "time", "open", "high", "low", "close", "vol"};
constexpr int kColumnCount = 7;

// A random walk of minute bars, 240 a day, as many as raw data may hold.
const std::vector<std::vector<double>>& MinuteWalk() {
  static const std::vector<std::vector<double>> columns = [] {
    std::vector<std::vector<double>> c(kColumnCount);
    uint32_t seed = 11;
    double price = 10;
    for (int i = 0; i < kRawSeriesLimit; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int minute = i % 240;
      const int clock = minute < 120 ? 571 + minute : 781 + minute;
      const double open = std::round(price * 100) / 100;
      price = std::max(1.0, price * (1 + ((seed >> 8) % 2001 - 1000.0) / 100000.0));
      const double close = std::round(price * 100) / 100;
      const int day = i / 240;
      c[0].push_back(20000101 + (day / 336) * 10000 + (day / 28 % 12) * 100 + day % 28);
      c[1].push_back((clock / 60) * 100 + clock % 60);
      c[2].push_back(open);
      c[3].push_back(std::max(open, close) + 0.02);
      c[4].push_back(std::min(open, close) - 0.02);
      c[5].push_back(close);
      c[6].push_back(1000 + (seed >> 4) % 5000);
    }
    return c;
  }();
  return columns;
}

// range(0): the bars after the last append; range(1): 1 to rerun from the first changed bar,
// 0 to rerun over all bars (the step before the function could go on).
void AppendedBars(benchmark::State& state, const char* text) {
  const int bars = static_cast<int>(state.range(0));
  SetIncrementalRuns(state.range(1) != 0);
  const auto& walk = MinuteWalk();
  for (auto _ : state) {
    state.PauseTiming();
    TGS data;
    for (int k = 0; k < kColumnCount; ++k) {
      data.SetRawSeries(kColumns[k], walk[k].data(), bars - kSteps);
    }
    TGS pane(&data);
    if (!pane.CompileText(text)) {
      state.SkipWithError(pane.ErrorText().c_str());
      break;
    }
    state.ResumeTiming();
    bool ok = true;
    for (int next = bars - kSteps; next < bars; ++next) {
      for (int k = 0; k < kColumnCount; ++k) {
        data.PushRawValue(kColumns[k], walk[k][static_cast<size_t>(next)], true);
      }
      ok = pane.Run() && ok;
    }
    benchmark::DoNotOptimize(ok);
  }
  SetIncrementalRuns(true);
}

const bool kRegistered = [] {
  struct Step {
    const char* name;
    const char* text;
  };
  // MA went on from the last run before these: the step every other one is measured by.
  static const Step kFormulas[] = {
      {"MA", "X:MA(C,12);"},
      {"TOPRANGE", "X:TOPRANGE(C);"},     {"LOWRANGE", "X:LOWRANGE(C);"},
      {"FILTER", "X:FILTER(C>O,5);"},     {"MEMA", "X:MEMA(C,12);"},
      {"EXPMEMA", "X:EXPMEMA(C,12);"},    {"SUMBARS", "X:SUMBARS(V,100000);"},
      {"DATEPARTS", "X:YEAR*100+MONTH;Y:DAY+WEEK+DATETODAY;Z:HOUR*60+MINUTE+FROMOPEN;"},
  };
  for (const Step& step : kFormulas) {
    benchmark::RegisterBenchmark((std::string("BM_AppendedBars/") + step.name).c_str(),
                                 AppendedBars, step.text)
        ->ArgsProduct({{20'000, kRawSeriesLimit}, {1, 0}})
        ->ArgNames({"bars", "resume"})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace vorelin

BENCHMARK_MAIN();
