// Records of CSV text as RFC 4180 reads them: fields split at a separator, and a field in
// double quotes may hold separators, line breaks and "" for one quote. Aligned text columns
// are read with kBlankRuns as the separator: any run of spaces and tabs ends a field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorelin {

inline constexpr char kBlankRuns = ' ';

class CsvRecords {
 public:
  // `text` must outlive the reader; `first_line` is the line number of its first line.
  CsvRecords(std::string_view text, char separator, size_t first_line = 1)
      : text_(text), separator_(separator), line_(first_line) {}

  // The next record that is not a blank line: its fields, with spaces around unquoted
  // fields and outside the quotes dropped, and `line`, the 1-based line it starts on.
  // False at the end of the text, or when a quoted field is never closed or has text after
  // its closing quote; Error() then says which line.
  bool Next(std::vector<std::string>& fields, size_t& line);
  const std::string& Error() const { return error_; }
  // Bytes of the text read so far.
  size_t Position() const { return pos_; }

 private:
  // Reads one field from pos_; false on a malformed quoted field.
  bool Field(std::string& out);
  bool AtLineEnd() const;
  bool AtSeparator() const;
  void SkipBlanks();
  void SkipLineEnd();

  std::string_view text_;
  char separator_;
  size_t pos_ = 0;
  size_t line_;
  std::string error_;
};

}  // namespace vorelin
