// Axis number formats and the fraction-marking number writer.
#include "chart/axis_format.h"

#include <cmath>

#include "common/format.h"
#include "common/numbers.h"

namespace vorelin {

AxisNumberFormat AxisFormat(int characters, double maximum) {
  const int length = static_cast<int>(Format("%.0f", maximum).size());
  // Maxima of more than 12 digits get a fixed format and no divisor.
  if (length > 12) return {"%8.2f", 1};
  int divisor = 1;
  int width = characters;
  int decimals = 0;
  if (characters < length) divisor = TruncToInt(std::pow(10.0, length - characters));
  if (length < characters - 1) {
    width = length;
    decimals = characters - length;
  }
  if (decimals > 3) decimals = 3;
  return {Format("%%%d.%df", width, decimals), divisor};
}

std::string FitNumber(const std::string& text, double value, int characters) {
  if (static_cast<int>(text.size()) <= characters) return text;
  // Tries three, then two significant digits: 465789 gives "4.66e+05", then "4.7e+05".
  for (int digits = 3; digits > 1; --digits) {
    std::string compact = Format("%.*g", digits, value);
    if (static_cast<int>(compact.size()) <= characters) return compact;
  }
  // Reached when even two significant digits do not fit; this form is returned whether or not it
  // fits `characters`.
  return Format("%.0e", value);
}

std::string DivisorText(int divisor) {
  // Integer division: 100000 gives "×10万".
  if (divisor > 9999) return Format("×%d万", divisor / 10000);
  return Format("×%d", divisor);
}

void WriteNumber(Canvas& canvas, int x, int y, const std::string& text) {
  const int start = x + canvas.TextExtent(".").width;
  const size_t dot = text.find('.');
  if (dot == std::string::npos) {
    canvas.TextOut(start, y, text);
    return;
  }
  const std::string whole = text.substr(0, dot + 1);
  canvas.TextOut(start, y, whole);
  const int fraction_x = start + canvas.TextExtent(whole).width;
  const Font saved = canvas.CurrentFont();
  Font smaller = saved;
  // The fraction's font never drops below height 1.
  smaller.height = saved.height > 1 ? saved.height - 1 : 1;
  smaller.underline = true;
  canvas.SetFont(smaller);
  canvas.TextOut(fraction_x, y, text.substr(dot + 1));
  canvas.SetFont(saved);
}

}  // namespace vorelin
