/*
 * Reads and writes a WindowLayout in the user's section of an INI file: a geometry string, two
 * flags and one numbered key per chart pane. Writing fills a copy of the INI and assigns it back
 * only after every key succeeds, so a failure leaves the caller's INI as it was.
 * IndicatorOfFormulaFile turns a pane's formula file name into its indicator name.
 */
#include "practice/window_layout.h"

#include <utility>

namespace vorelin {
namespace {

constexpr const char* kGeometryKey = "窗口位置";
constexpr const char* kFormulaPanelKey = "指标面板";
constexpr const char* kBoardKey = "信息板";

std::string PaneKey(size_t index) { return "窗口公式" + std::to_string(index + 1); }

}  // namespace

WindowLayout ReadWindowLayout(const IniFile& ini, std::string_view user) {
  WindowLayout layout;
  layout.geometry = ini.ReadString(user, kGeometryKey, "");
  // Missing keys keep the struct defaults: formula panel shown, board hidden.
  layout.formula_panel = ini.ReadBool(user, kFormulaPanelKey, layout.formula_panel);
  layout.board = ini.ReadBool(user, kBoardKey, layout.board);
  // Runs over the default vector of kRememberedPanes entries; a missing key leaves that pane's
  // formula empty.
  for (size_t i = 0; i < layout.pane_formulas.size(); ++i)
    layout.pane_formulas[i] = ini.ReadString(user, PaneKey(i), "");
  return layout;
}

bool WriteWindowLayout(IniFile& ini, std::string_view user, const WindowLayout& layout,
                       std::string* error) {
  IniFile next = ini;
  if (!next.WriteString(user, kGeometryKey, layout.geometry, error) ||
      !next.WriteBool(user, kFormulaPanelKey, layout.formula_panel, error) ||
      !next.WriteBool(user, kBoardKey, layout.board, error))
    return false;
  // At most kRememberedPanes keys are written even if the vector grew; a shorter vector leaves the
  // later keys as they were.
  for (size_t i = 0; i < layout.pane_formulas.size() && i < static_cast<size_t>(kRememberedPanes); ++i)
    if (!next.WriteString(user, PaneKey(i), layout.pane_formulas[i], error)) return false;
  ini = std::move(next);
  return true;
}

std::string IndicatorOfFormulaFile(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".Wfc";
  // The suffix test is case-sensitive: "MA.wfc" gives empty, and so does a bare ".Wfc", whose
  // length equals the suffix.
  if (file_name.size() <= kSuffix.size() || !file_name.ends_with(kSuffix)) return {};
  const std::string_view name = file_name.substr(0, file_name.size() - kSuffix.size());
  // A slash or backslash in the remaining name gives empty: "sub/MA.Wfc" names no indicator.
  if (name.find_first_of("/\\") != std::string_view::npos) return {};
  return std::string(name);
}

}  // namespace vorelin
