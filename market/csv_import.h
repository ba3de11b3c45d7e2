// Conversion of exported price files (a header naming the columns) into the system's
// data-file lines, so users can bring their own data.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/stock_identity.h"

namespace vorelin {

// Bars one data file may hold: the most the formula tools load into a raw series.
inline constexpr size_t kImportBarLimit = 99'998;

// Fields quoted in messages are cut to this many bytes (on a character boundary), so a
// huge field gives a short message.
inline constexpr size_t kQuotedFieldLimit = 40;

struct CsvImport {
  std::vector<std::string> lines;  // data-file lines, oldest first
  bool minute = false;             // the file had times: MinData, 8-field lines
  std::vector<std::string> notes;  // rows left out ("第5行：…")
  // The stock as the file names it: a code or name column, else a title line.
  std::optional<StockIdentity> identity;
};

// Parses the text (UTF-8, no byte-order mark). The layout is found from the header
// (DetectImportLayout): Chinese or English column names in any order, fields separated by
// comma, semicolon, tab or runs of blanks (aligned columns), quoted as RFC 4180 has it;
// lines above the header and lines after the last bar that are not bars (a source note)
// are skipped. Numbers may group digits in threes with commas ("1,000.5"); dates are
// YYYY-MM-DD, YYYY/MM/DD (month and day may have one digit) or YYYYMMDD, optionally followed
// by a time. Without an amount column, amount = volume × close. Rows of a suspended day
// (no open, high, low and volume) are left out with a note.
// Every other row must be a bar that can be: a calendar date, high not below low, open and
// close within low … high, and a date and time no other row has with other values (an
// exact repeat is left out, with a note). Rows may come newest first. At most
// kImportBarLimit bars: reading stops at the first bar past it, and `over_limit` (when
// given) is set.
// False with `error` ("第N行：…", N counting from 1) on the first problem; `out` is then
// unchanged.
bool ImportCsv(std::string_view text, CsvImport& out, std::string& error,
               bool* over_limit = nullptr);

// "“" + the text cut to kQuotedFieldLimit bytes (with "…" when cut) + "”".
std::string QuoteField(std::string_view text);

}  // namespace vorelin
