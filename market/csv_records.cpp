/*
 * Reads CSV text one record at a time from a byte position, keeping a running line number so
 * records and error messages can name the line they start on. Next skips blank lines and then
 * calls Field until the line ends, stepping over each separator between fields and over the line
 * break after the last one. Field reads either a quoted field, which may hold doubled quotes and
 * line breaks, or an unquoted field with trailing blanks trimmed. With kBlankRuns, a run of spaces
 * or tabs separates fields. With any other separator, only spaces are skipped around a field.
 */
#include "market/csv_records.h"

#include "common/format.h"

namespace vorelin {

bool CsvRecords::AtLineEnd() const {
  return pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n';
}

// With kBlankRuns, a space and a tab both count as a separator.
bool CsvRecords::AtSeparator() const {
  if (pos_ >= text_.size()) return false;
  const char c = text_[pos_];
  return separator_ == kBlankRuns ? c == ' ' || c == '\t' : c == separator_;
}

// Tabs are skipped only under kBlankRuns, so with a tab separator two tabs in a row still give an
// empty field.
void CsvRecords::SkipBlanks() {
  while (pos_ < text_.size() &&
         (text_[pos_] == ' ' || (separator_ == kBlankRuns && text_[pos_] == '\t')))
    ++pos_;
}

// Treats "\r\n" as one break and a lone '\r' or '\n' as one break, and counts it as a line.
void CsvRecords::SkipLineEnd() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

bool CsvRecords::Field(std::string& out) {
  out.clear();
  SkipBlanks();
  if (pos_ < text_.size() && text_[pos_] == '"') {
    // Kept so that an unclosed quote names the line the field began on, not the end of the text.
    const size_t start_line = line_;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) {
        error_ = Format("第%zu行：引号中的字段没有结束", start_line);
        return false;
      }
      const char c = text_[pos_];
      if (c == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          out += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      if (c == '\r' || c == '\n') {
        // A line break inside quotes belongs to the field; it still counts as a line.
        const size_t before = pos_;
        // Advancing through SkipLineEnd keeps line_ right for later records, and the break bytes,
        // "\r\n" included, go into the field unchanged.
        SkipLineEnd();
        out.append(text_.substr(before, pos_ - before));
        continue;
      }
      out += c;
      ++pos_;
    }
    const size_t after_quote = pos_;
    SkipBlanks();
    // Under kBlankRuns, at least one blank must follow the closing quote. Otherwise the next
    // character must be the separator, so `"a" ,b` passes with a comma separator and `"a"x` fails.
    const bool separated = separator_ == kBlankRuns ? pos_ > after_quote : AtSeparator();
    if (!AtLineEnd() && !separated) {
      error_ = Format("第%zu行：字段的结束引号后还有文字", line_);
      return false;
    }
    // Next skips the blank run itself, so the position goes back to just after the quote.
    if (separator_ == kBlankRuns) pos_ = after_quote;
    return true;
  }
  const size_t start = pos_;
  while (!AtLineEnd() && !AtSeparator()) ++pos_;
  std::string_view field = text_.substr(start, pos_ - start);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  out.assign(field);
  return true;
}

bool CsvRecords::Next(std::vector<std::string>& fields, size_t& line) {
  fields.clear();
  while (pos_ < text_.size()) {
    // Blank lines (nothing but spaces and tabs) hold no record.
    size_t end = pos_;
    while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
    if (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') break;
    pos_ = end;
    SkipLineEnd();
  }
  if (pos_ >= text_.size()) return false;
  line = line_;
  for (;;) {
    std::string field;
    // This is the only path that sets error_, so a caller can tell a malformed field from the end
    // of the text by whether Error() is empty.
    if (!Field(field)) return false;
    fields.push_back(std::move(field));
    if (separator_ == kBlankRuns) SkipBlanks();
    if (AtLineEnd()) break;
    // A trailing separator leaves the reader at the line end, so the next pass reads an empty
    // field: "a,b," gives "a", "b" and "".
    if (separator_ != kBlankRuns) ++pos_;  // past the separator
  }
  SkipLineEnd();
  return true;
}

}  // namespace vorelin
