/*
 * Turns a price file's text into data-file lines. DetectImportLayout finds the separator, the
 * header line and the column indices. CsvRecords yields each body record with its file line, and
 * RowReader converts each record into a Row or classes it as a remark or a bad bar. ImportCsv
 * drops suspended days and identical duplicates with a note. It refuses conflicting duplicates,
 * rows past the bar limit, and remarks that a bar follows. It then sorts the rows oldest first and
 * writes "date[,time],open,high,low,close,amount,volume". The first refusal ends the import.
 */
#include "market/csv_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "common/dates.h"
#include "common/format.h"
#include "common/numbers.h"
#include "market/csv_records.h"
#include "market/import_layout.h"

namespace vorelin {
namespace {

// Only spaces and tabs are trimmed; any other character stays part of the field.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2024-01-02", "2024/1/2" or "20240102" → 20240102; 0 when not a date of that shape
// (a year before 1000 would not give the eight digits of a data file's date).
int ParseDate(std::string_view text) {
  int year = 0, month = 0, day = 0;
  // Eight digits, e.g. "20240102", give year 2024, month 1 and day 2.
  if (text.size() == 8 && AllDigits(text)) {
    year = ParseIntOr(text.substr(0, 4), 0);
    month = ParseIntOr(text.substr(4, 2), 0);
    day = ParseIntOr(text.substr(6, 2), 0);
  } else if (text.size() >= 8 && text.size() <= 10 && (text[4] == '-' || text[4] == '/')) {
    const std::string_view rest = text.substr(5);
    const size_t mark = rest.find(text[4]);
    if (mark == std::string_view::npos) return 0;
    const std::string_view m = rest.substr(0, mark), d = rest.substr(mark + 1);
    if (!AllDigits(text.substr(0, 4)) || !AllDigits(m) || !AllDigits(d) || m.size() > 2 ||
        d.size() > 2)
      return 0;
    year = ParseIntOr(text.substr(0, 4), 0);
    month = ParseIntOr(m, 0);
    day = ParseIntOr(d, 0);
  } else {
    return 0;
  }
  // Only ranges are checked here; a day such as 20240231 passes and is refused later by
  // IsCalendarDate in Read.
  if (year < 1000 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return year * 10000 + month * 100 + day;
}

// "09:31", "9:31", "09:31:00", "0931" or "093100" → 931; -1 when not a time.
int ParseTime(std::string_view text) {
  int hour = -1, minute = -1;
  // Colon form: the hour has one or two digits and the minute exactly two. Optional ":SS" seconds
  // must be two digits and are then ignored; "9:31:00" gives 931.
  if (size_t colon = text.find(':'); colon != std::string_view::npos) {
    std::string_view h = text.substr(0, colon);
    std::string_view m = text.substr(colon + 1, 2);
    std::string_view rest = text.substr(std::min(text.size(), colon + 3));
    bool seconds_ok = rest.empty() || (rest.size() == 3 && rest[0] == ':' && AllDigits(rest.substr(1)));
    if (h.size() <= 2 && AllDigits(h) && m.size() == 2 && AllDigits(m) && seconds_ok) {
      hour = ParseIntOr(h, -1);
      minute = ParseIntOr(m, -1);
    }
  } else if ((text.size() == 3 || text.size() == 4 || text.size() == 6) && AllDigits(text)) {
    int v = ParseIntOr(text, -1);
    if (text.size() == 6) v /= 100;
    hour = v / 100;
    minute = v % 100;
  }
  // Out-of-range parts, e.g. "2460", give -1, and so does an empty text.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
  return hour * 100 + minute;
}

// A decimal number whose integer digits may be grouped in threes by commas ("1,000.5");
// a comma anywhere else ("1,5", "10,00") makes it no number rather than a wrong one.
std::optional<double> ParseNumber(std::string_view text) {
  text = TrimSpaces(text);
  if (text.find(',') == std::string_view::npos) return ParseDecimal(text);
  const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // The integer part ends at the first '.', 'e' or 'E'; any comma after that point refuses the
  // number.
  const size_t integer_end = std::min(text.find_first_of(".eE"), text.size());
  std::string_view integer = text.substr(sign, integer_end - sign);
  if (text.substr(integer_end).find(',') != std::string_view::npos) return std::nullopt;
  std::string plain(text.substr(0, sign));
  for (size_t group = 0; !integer.empty(); ++group) {
    const size_t comma = integer.find(',');
    const std::string_view digits = integer.substr(0, comma);
    // The first group takes 1-3 digits and later groups exactly 3. Example: "1,000.5" gives groups
    // "1" and "000", so it parses as "1000.5". "10,00" fails on its second group of two digits.
    const bool fits = group == 0 ? digits.size() >= 1 && digits.size() <= 3 : digits.size() == 3;
    if (!fits || !AllDigits(digits)) return std::nullopt;
    plain += digits;
    if (comma == std::string_view::npos) break;
    integer.remove_prefix(comma + 1);
    if (integer.empty()) return std::nullopt;  // "1,"
  }
  plain += text.substr(integer_end);
  return ParseDecimal(plain);
}

struct Row {
  // The file line, kept so duplicate messages can cite where the earlier bar was.
  size_t line = 0;
  int date = 0;
  int time = 0;
  std::array<double, kImportColumnCount> value{};
};

bool SameValues(const Row& a, const Row& b) {
  // Open through amount are compared. Date and time are already equal, because they form the
  // duplicate key.
  for (int c = kOpenColumn; c <= kAmountColumn; ++c)
    if (a.value[c] != b.value[c]) return false;
  return true;
}

// A suspended day as some exports list it: the previous close and nothing traded.
bool IsSuspendedDay(const Row& r) {
  // Close is not checked, so the previous close may stand in the close column.
  return r.value[kOpenColumn] == 0 && r.value[kHighColumn] == 0 && r.value[kLowColumn] == 0 &&
         r.value[kVolumeColumn] == 0;
}

// What is wrong with a parsed row's prices, or empty.
std::string PriceProblem(const Row& r) {
  const double high = r.value[kHighColumn], low = r.value[kLowColumn];
  if (high < low) return Format("最高%.15g低于最低%.15g", high, low);
  for (int c : {kOpenColumn, kCloseColumn}) {
    if (r.value[c] < low || r.value[c] > high)
      return Format("%s%.15g不在最低%.15g与最高%.15g之间",
                    ImportColumnCaption(static_cast<ImportColumn>(c)), r.value[c], low, high);
  }
  return {};
}

enum class RowKind { kBar, kNotABar, kBad };

class RowReader {
 public:
  explicit RowReader(const std::array<int, kImportColumnCount>& index) : index_(index) {}

  // A column the layout lacks (index -1), or a record too short to reach it, gives an empty field.
  std::string_view Field(const std::vector<std::string>& fields, ImportColumn column) const {
    const int i = index_[column];
    return i >= 0 && i < static_cast<int>(fields.size()) ? std::string_view(fields[i])
                                                          : std::string_view();
  }

  // Converts one record. kNotABar when its date field does not start with a digit (a
  // remark line);
  // kBad with `error` naming the line when it is a bar that cannot be.
  RowKind Read(const std::vector<std::string>& fields, size_t line, bool& minute, bool first,
               Row& row, std::string& error) const {
    row.line = line;
    std::string_view date_text = TrimSpaces(Field(fields, kDateColumn));
    std::string_view time_text;
    // A space or 'T' splits a time off the date field, as in "2024-01-02 09:31" or
    // "2024-01-02T09:31".
    const size_t space = date_text.find_first_of(" T");
    if (space != std::string_view::npos) {
      time_text = TrimSpaces(date_text.substr(space + 1));
      date_text = date_text.substr(0, space);
    }
    row.date = ParseDate(date_text);
    if (row.date == 0) {
      // The message is filled in even for kNotABar, so ImportCsv can report it if a bar follows.
      error = Format("第%zu行：%s不是日期（须为YYYY-MM-DD、YYYY/MM/DD或YYYYMMDD）", line,
                     QuoteField(date_text).c_str());
      // Only text that does not even start like a date may be a remark.
      const bool date_like = !date_text.empty() && date_text[0] >= '0' && date_text[0] <= '9';
      return date_like ? RowKind::kBad : RowKind::kNotABar;
    }
    // A time column takes precedence over any time in the date field; ImportCsv has already set
    // minute mode in that case.
    if (index_[kTimeColumn] >= 0) {
      time_text = Field(fields, kTimeColumn);
    } else if (first) {
      // The first bar decides minute mode by whether its date field had a time. Later in minute
      // mode, a bar without a time gets an empty time text, ParseTime returns -1, and the bar is
      // refused.
      minute = space != std::string_view::npos;
    } else if (!minute && space != std::string_view::npos) {
      error = Format("第%zu行：%s带有时间，但第一根K线没有", line,
                     QuoteField(Field(fields, kDateColumn)).c_str());
      return RowKind::kBad;
    }
    if (!IsCalendarDate(row.date)) {
      error = Format("第%zu行：%s不是日历上的日子", line, QuoteField(date_text).c_str());
      return RowKind::kBad;
    }
    row.time = minute ? ParseTime(TrimSpaces(time_text)) : 0;
    if (row.time < 0) {
      error = Format("第%zu行：%s不是时间（HH:MM）", line, QuoteField(time_text).c_str());
      return RowKind::kBad;
    }
    // Each column the layout has must parse and be non-negative; columns it lacks stay 0.
    for (int c = kOpenColumn; c <= kAmountColumn; ++c) {
      if (index_[c] < 0) continue;
      const std::string_view text = Field(fields, static_cast<ImportColumn>(c));
      std::optional<double> v = ParseNumber(text);
      if (!v || *v < 0) {
        error = Format("第%zu行：%s%s不是数字", line,
                       ImportColumnCaption(static_cast<ImportColumn>(c)), QuoteField(text).c_str());
        return RowKind::kBad;
      }
      row.value[c] = *v;
    }
    if (index_[kAmountColumn] < 0)
      row.value[kAmountColumn] = row.value[kVolumeColumn] * row.value[kCloseColumn];
    // Suspended rows skip the price checks, because their zero high and low would fail against the
    // close.
    if (IsSuspendedDay(row)) return RowKind::kBar;
    if (std::string problem = PriceProblem(row); !problem.empty()) {
      error = Format("第%zu行：%s", line, problem.c_str());
      return RowKind::kBad;
    }
    return RowKind::kBar;
  }

 private:
  // Held by reference, so the reader must not outlive the layout; in ImportCsv both live until the
  // function returns.
  const std::array<int, kImportColumnCount>& index_;
};

// The number as "%.15g" writes it, without printf's cost (most of a large import's time).
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  out.append(buffer, written.ptr);
}

std::string WhenText(const Row& r, bool minute) {
  // The time is zero-padded, e.g. date 20240102 and time 931 print as "20240102 0931".
  return minute ? Format("%d %04d", r.date, r.time) : Format("%d", r.date);
}

// The stock the file names: a code or name column of its first bar, else the title line.
std::optional<StockIdentity> IdentityOf(const ImportLayout& layout, const RowReader& reader,
                                        const std::vector<std::string>& first_bar) {
  // Starts from the title line's stock. A code column replaces it wholly, and a name column sets
  // the name. When only a code matching the title's was found, the title's name is kept.
  std::optional<StockIdentity> identity = layout.title;
  if (auto column = FindStockCode(reader.Field(first_bar, kCodeColumn)))
    identity = std::move(column);
  const std::string_view name = TrimSpaces(reader.Field(first_bar, kNameColumn));
  if (!name.empty()) {
    if (!identity) identity.emplace();
    identity->name = std::string(name);
  } else if (identity && layout.title && identity->name.empty() &&
             identity->code == layout.title->code) {
    identity->name = layout.title->name;
  }
  return identity;
}

}  // namespace

std::string QuoteField(std::string_view text) {
  if (text.size() <= kQuotedFieldLimit) return "“" + std::string(text) + "”";
  size_t cut = kQuotedFieldLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "“" + std::string(text.substr(0, cut)) + "…”";
}

bool ImportCsv(std::string_view text, CsvImport& out, std::string& error, bool* over_limit) {
  // Reset first, so it is true only after the bar-limit refusal.
  if (over_limit) *over_limit = false;
  ImportLayout layout;
  if (!DetectImportLayout(text, layout, error)) return false;
  // Record numbering starts just after the header line, so messages cite the file's own line
  // numbers.
  CsvRecords records(text.substr(layout.body_offset), layout.separator, layout.header_line + 1);
  std::vector<std::string> fields;
  size_t line = 0;
  CsvImport result;
  // Minute mode is seeded from a time column; without one, Read sets it from the first bar.
  result.minute = layout.index[kTimeColumn] >= 0;
  const RowReader reader(layout.index);
  std::vector<Row> rows;
  std::unordered_map<int64_t, size_t> seen;  // date and time → index in rows
  // A row that is no bar is refused only when a bar follows it: lines after the last bar
  // are a remark such as the source of the data.
  std::string not_a_bar;
  size_t first_remark = 0, remarks = 0;
  bool first = true;
  while (records.Next(fields, line)) {
    Row row;
    std::string row_error;
    const RowKind kind = reader.Read(fields, line, result.minute, first, row, row_error);
    if (kind == RowKind::kBad) {
      error = row_error;
      return false;
    }
    if (kind == RowKind::kNotABar) {
      // Only the first remark's message and line are kept; later remarks only add to the count.
      if (not_a_bar.empty()) {
        not_a_bar = row_error;
        first_remark = line;
      }
      ++remarks;
      continue;
    }
    // A bar after any remark refuses the whole import with that remark's message, including a
    // remark before the first bar.
    if (!not_a_bar.empty()) {
      error = not_a_bar;
      return false;
    }
    // Identity comes from the first bar's record, even when that bar is a suspended day that is
    // then dropped.
    if (first) result.identity = IdentityOf(layout, reader, fields);
    first = false;
    if (IsSuspendedDay(row)) {
      result.notes.push_back(Format("第%zu行：停牌，没有成交，已略去", line));
      continue;
    }
    // Example: 20240102 × 10000 + 931 = 202401020931. The key needs 64 bits because it exceeds
    // int's range.
    const int64_t key = static_cast<int64_t>(row.date) * 10000 + row.time;
    if (auto [it, added] = seen.emplace(key, rows.size()); !added) {
      const Row& earlier = rows[it->second];
      if (!SameValues(row, earlier)) {
        error = Format("第%zu行：%s在第%zu行也有，数值不同", line,
                       WhenText(row, result.minute).c_str(), earlier.line);
        return false;
      }
      result.notes.push_back(Format("第%zu行：与第%zu行是同一根K线，已略去", line, earlier.line));
      continue;
    }
    // Checked before the push, so exactly kImportBarLimit bars are accepted. Dropped duplicates
    // and suspended days do not count toward the limit.
    if (rows.size() == kImportBarLimit) {
      error = Format("第%zu行：超过%zu根K线，一个数据文件最多%zu根", line, kImportBarLimit,
                     kImportBarLimit);
      if (over_limit) *over_limit = true;
      return false;
    }
    rows.push_back(row);
  }
  // A record-level error from CsvRecords stops the loop and is reported only here, after it.
  if (!records.Error().empty()) {
    error = records.Error();
    return false;
  }
  if (rows.empty()) {
    // With no bars, the message cites the header line, or the first remark's error when there was
    // one.
    error = not_a_bar.empty() ? Format("第%zu行：表头之后没有K线", layout.header_line)
                              : not_a_bar;
    return false;
  }
  if (remarks == 1) result.notes.push_back(Format("第%zu行：不是K线，已略去", first_remark));
  if (remarks > 1)
    result.notes.push_back(Format("第%zu行起%zu行：不是K线，已略去", first_remark, remarks));
  // Exports often list the newest bar first; the data file is oldest first.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.date != b.date ? a.date < b.date : a.time < b.time;
  });
  result.lines.reserve(rows.size());
  for (const Row& r : rows) {
    std::string text_line = Format("%d,", r.date);
    if (result.minute) text_line += Format("%04d,", r.time);
    // Amount is written before volume in each line.
    for (int c : {kOpenColumn, kHighColumn, kLowColumn, kCloseColumn, kAmountColumn, kVolumeColumn}) {
      if (c != kOpenColumn) text_line += ',';
      AppendNumber(text_line, r.value[c]);
    }
    result.lines.push_back(std::move(text_line));
  }
  // `out` is assigned only here, so a refused import leaves it as it was.
  out = std::move(result);
  return true;
}

}  // namespace vorelin
