// vorelin-import [--root DIR] [--code CODE] [--name NAME] [--market 0|1] PATH...
// Imports price files (each PATH a file or a folder of them) into DayData/ or MinData/ and
// records each stock in winbase.dat, then prints one summary.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data_root.h"
#include "common/program_options.h"
#include "market/stock_import.h"

namespace {

constexpr const char* kUsage =
    "usage: vorelin-import [--root DIR] [--code CODE] [--name NAME] [--market 0|1] PATH...\n"
    "Imports price files (each PATH a file or a folder of them) into the data root and records\n"
    "each stock in winbase.dat; prints one line per stock and a summary.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Import(int argc, char** argv) {
  if (vorelin::AnswerHelpOrVersion(argc, argv, "vorelin-import", kUsage)) return 0;
  vorelin::ImportOptions options;
  std::string market_text;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string ignored;
    if (arg == "--code") { if (!value(options.code)) return Usage(); }
    else if (arg == "--name") { if (!value(options.name)) return Usage(); }
    else if (arg == "--market") { if (!value(market_text)) return Usage(); }
    else if (arg == "--root") { if (!value(ignored)) return Usage(); }
    else if (arg.rfind("--root=", 0) == 0) continue;
    else if (arg.rfind("--", 0) == 0) return Usage();
    else paths.emplace_back(arg);
  }
  if (paths.empty()) return Usage();
  if (!market_text.empty() && market_text != "0" && market_text != "1") {
    std::fprintf(stderr, "vorelin-import: --market must be 0 (Shenzhen) or 1 (Shanghai)\n");
    return 2;
  }
  if (!market_text.empty()) options.market = market_text == "1";
  const std::filesystem::path root = vorelin::ResolveDataRoot(vorelin::FindRootOption(argc, argv));

  vorelin::ImportSummary summary;
  const std::vector<std::filesystem::path> sources = vorelin::ImportSources(paths, summary.refused);
  // One code or name for several files would make them overwrite one another.
  if ((!options.code.empty() || !options.name.empty()) && sources.size() > 1) {
    std::fprintf(stderr, "vorelin-import: --code and --name name one stock: give one file\n");
    return 2;
  }
  vorelin::ImportFiles(root, sources, options, nullptr, summary);
  for (const vorelin::ImportedStock& stock : summary.imported) {
    std::printf("%s %s: %zu %s bars written to %s\n", stock.code.c_str(), stock.name.c_str(),
                stock.bars, stock.minute ? "minute" : "day", stock.target.string().c_str());
    for (const std::string& note : stock.notes)
      std::fprintf(stderr, "vorelin-import: %s: %s\n", stock.source.string().c_str(), note.c_str());
  }
  std::printf("%s\n", vorelin::SummaryText(summary).c_str());
  return summary.refused.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing below throws by design; this is the last line against what would abort.
  try {
    return Import(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorelin-import: %s\n", e.what());
    return 1;
  }
}
