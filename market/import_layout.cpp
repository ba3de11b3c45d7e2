/*
 * Finds a price file's header by trying each of its first kHeaderSearchLines non-blank lines with
 * each separator. Split reads the line as a single CSV record. MapColumns maps each field through
 * ImportColumnOf, which applies NormalName and then looks the result up in kColumnNames, and
 * counts how many required columns were found. The first line and separator that name all six
 * required columns fill the layout: header line, body offset, separator and column indices. A
 * title is parsed from the first non-blank line when that line lies above the header. Otherwise
 * the attempt that found the most required columns is kept to word the error.
 */
#include "market/import_layout.h"

#include <vector>

#include "common/format.h"
#include "market/csv_records.h"

namespace vorelin {
namespace {

struct ColumnName {
  const char* name;
  ImportColumn column;
};

// Names compared after trimming, dropping a bracketed unit and folding ASCII to lower case.
const ColumnName kColumnNames[] = {
    {"日期", kDateColumn},         {"交易日期", kDateColumn},   {"date", kDateColumn},
    {"datetime", kDateColumn},     {"trade_date", kDateColumn}, {"timestamp", kDateColumn},
    {"时间", kTimeColumn},         {"time", kTimeColumn},       {"开盘", kOpenColumn},
    {"开盘价", kOpenColumn},       {"open", kOpenColumn},       {"最高", kHighColumn},
    {"最高价", kHighColumn},       {"high", kHighColumn},       {"最低", kLowColumn},
    {"最低价", kLowColumn},        {"low", kLowColumn},         {"收盘", kCloseColumn},
    {"收盘价", kCloseColumn},      {"close", kCloseColumn},     {"成交量", kVolumeColumn},
    {"volume", kVolumeColumn},     {"vol", kVolumeColumn},      {"成交额", kAmountColumn},
    {"成交金额", kAmountColumn},   {"amount", kAmountColumn},   {"turnover", kAmountColumn},
    {"value", kAmountColumn},      {"代码", kCodeColumn},       {"股票代码", kCodeColumn},
    {"证券代码", kCodeColumn},     {"code", kCodeColumn},       {"symbol", kCodeColumn},
    {"名称", kNameColumn},         {"股票名称", kNameColumn},   {"证券名称", kNameColumn},
    {"股票简称", kNameColumn},     {"name", kNameColumn},
};

// Indexed by ImportColumn, so the order must follow the enum.
const char* const kCaptions[] = {"日期", "时间", "开盘", "最高", "最低",
                                 "收盘", "成交量", "成交额", "代码", "名称"};

// The six columns every header must name; time, amount, code and name are optional.
const ImportColumn kRequired[] = {kDateColumn, kOpenColumn,  kHighColumn,
                                  kLowColumn,  kCloseColumn, kVolumeColumn};

// Trims leading blanks, cuts at the first "(", "（" or "[" that is not at the start, trims trailing
// blanks and '*', then lower-cases ASCII. For example, " 成交量(手) " becomes "成交量" and "Close*"
// becomes "close". UTF-8 bytes are left alone by the case fold.
std::string NormalName(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  for (std::string_view bracket : {"(", "（", "["}) {
    if (size_t at = name.find(bracket); at != std::string_view::npos && at > 0)
      name = name.substr(0, at);
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '*'))
    name.remove_suffix(1);
  std::string out;
  for (char c : name) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

struct Candidate {
  std::array<int, kImportColumnCount> index;
  int required_found = 0;
};

Candidate MapColumns(const std::vector<std::string>& fields) {
  Candidate c;
  c.index.fill(-1);
  // When two fields map to the same column, the first one wins.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (auto column = ImportColumnOf(fields[i]); column && c.index[*column] < 0)
      c.index[*column] = static_cast<int>(i);
  }
  // A header with "时间" but no "日期" uses the time column as the date, so it counts toward the
  // required columns below.
  if (c.index[kDateColumn] < 0 && c.index[kTimeColumn] >= 0) {
    c.index[kDateColumn] = c.index[kTimeColumn];
    c.index[kTimeColumn] = -1;
  }
  for (ImportColumn column : kRequired) c.required_found += c.index[column] >= 0;
  return c;
}

// The fields of one line split at `separator`; empty when the line is no record.
std::vector<std::string> Split(std::string_view line, char separator) {
  // The line is read as a whole text of its own, so its line number does not matter.
  CsvRecords records(line, separator);
  std::vector<std::string> fields;
  size_t ignored = 0;
  // A malformed quoted field yields no fields, so that separator simply matches nothing.
  if (!records.Next(fields, ignored)) fields.clear();
  return fields;
}

}  // namespace

// `column` must be a real column, below kImportColumnCount; there is no range check.
const char* ImportColumnCaption(ImportColumn column) { return kCaptions[column]; }

std::optional<ImportColumn> ImportColumnOf(std::string_view name) {
  const std::string normal = NormalName(name);
  for (const ColumnName& entry : kColumnNames)
    if (normal == entry.name) return entry.column;
  return std::nullopt;
}

bool DetectImportLayout(std::string_view text, ImportLayout& layout, std::string& error) {
  std::optional<std::string_view> first_line;
  // The line that came closest to a header, for the message when none is complete.
  size_t best_line = 0;
  Candidate best{};
  // `looked` counts only non-blank lines, so blank lines do not use up the search.
  size_t pos = 0, line_number = 1, looked = 0;
  while (pos < text.size() && looked < kHeaderSearchLines) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    size_t next = end;
    // `next` is the start of the following line, with "\r\n" taken as one break; body_offset
    // depends on this.
    if (next < text.size() && text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n')
      ++next;
    if (next < text.size()) ++next;
    if (line.find_first_not_of(" \t") != std::string_view::npos) {
      ++looked;
      // The order decides which separator wins when more than one would give a complete header.
      for (char separator : {'\t', ';', ',', kBlankRuns}) {
        const Candidate c = MapColumns(Split(line, separator));
        if (c.required_found == static_cast<int>(std::size(kRequired))) {
          layout.header_line = line_number;
          layout.body_offset = next;
          layout.separator = separator;
          layout.index = c.index;
          layout.title = first_line ? ParseTitleLine(*first_line) : std::nullopt;
          return true;
        }
        // A strict comparison keeps the earliest line and separator among ties.
        if (c.required_found > best.required_found) {
          best = c;
          best_line = line_number;
        }
      }
      // Set only after the header test, so the header line itself never becomes the title.
      if (!first_line) first_line = line;
    }
    pos = next;
    ++line_number;
  }
  // A specific message is given only when the closest line has the date and at least one other
  // required column. For example, "日期,开盘,最高,收盘,成交量" gives "第N行：表头没有“最低”列".
  if (best.required_found >= 2 && best.index[kDateColumn] >= 0) {
    for (ImportColumn column : kRequired) {
      if (best.index[column] < 0) {
        error = Format("第%zu行：表头没有“%s”列", best_line, kCaptions[column]);
        return false;
      }
    }
  }
  // `looked` is zero only when no non-blank line was seen at all.
  error = looked == 0 ? "文件是空的"
                   : "文件开头没有表头（须有日期、开盘、最高、最低、收盘、成交量各列）";
  return false;
}

}  // namespace vorelin
