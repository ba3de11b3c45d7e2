// Which stock an exported price file is about: its six-digit code, written in files and file
// names with the usual market marks ("SH#600000", "sh600000", "600000.SH", "'600000"), and
// the name that follows the code on a title line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorelin {

inline constexpr uint8_t kShenzhenMarket = 0;
inline constexpr uint8_t kShanghaiMarket = 1;

struct StockIdentity {
  std::string code;
  std::string name;               // empty when the text gives none
  std::optional<uint8_t> market;  // only when a market mark gives it
};

// The first run of exactly six digits in `text`, with the market of an "SH"/"SZ" mark
// just before it (optionally joined by "#", "." or "_") or a ".SH"/".SS"/".SZ" just after.
std::optional<StockIdentity> FindStockCode(std::string_view text);

// A title line above the header, "600000 浦发银行 日线 前复权": the code (with its marks)
// as the first word and the name as the second. None when the first word holds no code.
std::optional<StockIdentity> ParseTitleLine(std::string_view line);

// The market a code belongs to when nothing marks it: Shanghai for codes starting with
// 5 (funds), 6 (shares) or 9 (B shares), Shenzhen otherwise.
uint8_t MarketOfCode(std::string_view code);

}  // namespace vorelin
