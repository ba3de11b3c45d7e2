// How the trainee left the main window, kept in the user's section of config.ini: its size
// and place, whether the formula panel and the information board were shown, and the
// formula of every chart pane.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/ini_file.h"

namespace vorelin {

inline constexpr int kRememberedPanes = 10;

struct WindowLayout {
  std::string geometry;        // "窗口位置": the window system's geometry, hexadecimal; empty: none yet
  bool formula_panel = true;   // "指标面板"
  bool board = false;          // "信息板"
  // "窗口公式1" … "窗口公式10": each pane's formula file name ("MA.Wfc" for an indicator);
  // empty when it was never saved.
  std::vector<std::string> pane_formulas = std::vector<std::string>(kRememberedPanes);
};

WindowLayout ReadWindowLayout(const IniFile& ini, std::string_view user);

// Changes `ini` only when every key can be written; false (`ini` as it was) otherwise.
bool WriteWindowLayout(IniFile& ini, std::string_view user, const WindowLayout& layout,
                       std::string* error = nullptr);

// The indicator a pane's formula file name stands for ("MA" for "MA.Wfc"); empty for a
// formula file in a folder of its own.
std::string IndicatorOfFormulaFile(std::string_view file_name);

}  // namespace vorelin
