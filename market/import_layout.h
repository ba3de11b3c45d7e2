// The layout of an exported price file, found from its header: which line holds the column
// names (a title line or other lines may come first), what separates the fields, and which
// column holds what. Column names may be Chinese or English; other columns are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "market/stock_identity.h"

namespace vorelin {

enum ImportColumn {
  kDateColumn,
  kTimeColumn,
  kOpenColumn,
  kHighColumn,
  kLowColumn,
  kCloseColumn,
  kVolumeColumn,
  kAmountColumn,
  kCodeColumn,
  kNameColumn,
  kImportColumnCount
};

// The column's name in messages: "日期", "开盘", …
const char* ImportColumnCaption(ImportColumn column);

// The column a header name stands for: "开盘", "开盘价", "Open", "成交量(手)", …; a unit in
// brackets after the name is ignored. None for columns the import does not read ("前收盘",
// "涨跌幅", "Adj Close", …).
std::optional<ImportColumn> ImportColumnOf(std::string_view name);

// Lines looked at for the header: enough for a title and a few lines of remarks.
inline constexpr size_t kHeaderSearchLines = 16;

struct ImportLayout {
  size_t header_line = 0;    // 1-based
  size_t body_offset = 0;    // byte offset of the line after the header
  char separator = ',';      // ',', ';', '\t' or kBlankRuns
  std::array<int, kImportColumnCount> index{};  // field index of each column, -1 if none
  std::optional<StockIdentity> title;          // from a title line above the header
};

// Finds the header among the first kHeaderSearchLines non-blank lines of `text` (UTF-8, no
// byte-order mark): the first line that, split at one of the separators, names the date,
// open, high, low, close and volume columns. A 时间 column without a 日期 column is read as
// the date (with the time in it). False with `error` naming the line whose header lacks a
// column, or saying that no header was found.
bool DetectImportLayout(std::string_view text, ImportLayout& layout, std::string& error);

}  // namespace vorelin
