/*
 * Works out the data folder from the command line and environment, and checks stock codes before
 * they are used as file names.
 */
#include "common/data_root.h"

#include <cstdlib>
#include <cstring>

#include "common/file_names.h"

namespace vorelin {

// Precedence runs from a non-empty option, to VORELIN_ROOT, to XDG_DATA_HOME/vorelin, to
// HOME/.local/share/vorelin; an empty variable counts as unset, and with no HOME the path is
// relative to the working folder.
std::filesystem::path ResolveDataRoot(const std::optional<std::string>& root_option) {
  if (root_option && !root_option->empty()) return *root_option;
  if (const char* env = std::getenv("VORELIN_ROOT"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "vorelin";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "vorelin";
}

std::optional<std::string> FindRootOption(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // Both "--root DIR" and "--root=DIR" are taken; the first one found wins, and a final "--root"
    // with no value after it is skipped.
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) return std::string(argv[i + 1]);
    if (std::strncmp(argv[i], "--root=", 7) == 0) return std::string(argv[i] + 7);
  }
  return std::nullopt;
}

bool IsSafeStockCode(std::string_view code) {
  // An empty code is refused, and so is any code containing "..", even inside a longer name.
  if (code.empty() || code.find("..") != std::string_view::npos) return false;
  for (unsigned char c : code) {
    if (BreaksFileName(c)) return false;
  }
  return true;
}

std::string UnsafeStockCodeMessage(std::string_view code) {
  return "股票代码不合法：" + std::string(code) + "（代码不能含有“/”、“\\”或“..”）";
}

}  // namespace vorelin
