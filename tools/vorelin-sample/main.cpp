// vorelin-sample --root DIR: writes the sample market into a data root.
#include <cstdio>

#include "common/data_root.h"
#include "common/program_options.h"
#include "tools/vorelin-sample/sample_market.h"

namespace {

constexpr const char* kUsage =
    "usage: vorelin-sample [--root DIR]\n"
    "Writes DayData/, MinData/, winbase.dat and the index files 399001.bin and\n"
    "999999.bin of a made-up sample market.\n";

}  // namespace

int main(int argc, char** argv) {
  if (vorelin::AnswerHelpOrVersion(argc, argv, "vorelin-sample", kUsage)) return 0;
  // Unlike the quote server, --root is optional here: ResolveDataRoot is given whatever
  // FindRootOption found, possibly nothing.
  std::filesystem::path root = vorelin::ResolveDataRoot(vorelin::FindRootOption(argc, argv));
  std::string error;
  // A failed write prints WriteSampleMarket's message and exits with 1; success names the root it
  // wrote to.
  if (!vorelin::WriteSampleMarket(root, error)) {
    std::fprintf(stderr, "vorelin-sample: %s\n", error.c_str());
    return 1;
  }
  std::printf("sample market written to %s\n", root.string().c_str());
  return 0;
}
