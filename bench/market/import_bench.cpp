// Importing a folder of 500 exported day files of 5,000 bars each (GBK, tab-separated, a
// title line and a source note, as broker software writes them) into an empty data root.
// Target (2-core machine): the whole folder in under 5 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "common/format.h"
#include "common/text_encoding.h"
#include "market/stock_import.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 500;
constexpr int kBars = 5000;

const fs::path& ExportFolder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / "vorelin_bench_exports";
    fs::remove_all(path);
    fs::create_directories(path);
    for (int f = 0; f < kFiles; ++f) {
      const int code = 600000 + f;
      std::string text = vorelin::Utf8ToGbk(vorelin::Format("%d 股票%d 日线 前复权\r\n", code, f)) +
                         vorelin::Utf8ToGbk("      日期\t    开盘\t    最高\t    最低\t    收盘\t    成交量\t    成交额\r\n");
      double price = 10.0 + f % 50;
      for (int i = 0; i < kBars; ++i) {
        // Calendar days from 2000-01-03: 28 days a month keeps every date real.
        const int date = 20000100 + (i / 336) * 10000 + (i / 28 % 12) * 100 + i % 28 + 1;
        price += ((i * 7919 + f) % 21 - 10) * 0.01;
        if (price < 1) price = 1;
        text += vorelin::Format("%d/%02d/%02d\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%.2f\r\n", date / 10000,
                                date / 100 % 100, date % 100, price, price + 0.1, price - 0.1,
                                price + 0.05, 100000 + i, (price + 0.05) * (100000 + i));
      }
      text += vorelin::Utf8ToGbk("数据来源:通达信\r\n");
      std::ofstream(path / vorelin::Format("SH#%d.txt", code), std::ios::binary) << text;
    }
    return path;
  }();
  return folder;
}

void BM_ImportFolder(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "vorelin_bench_import_root";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    fs::create_directories(root);
    state.ResumeTiming();
    vorelin::ImportSummary summary;
    const auto sources = vorelin::ImportSources({ExportFolder()}, summary.refused);
    vorelin::ImportFiles(root, sources, {}, nullptr, summary);
    if (summary.imported.size() != kFiles) state.SkipWithError("not every file was imported");
  }
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(root);
}
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
