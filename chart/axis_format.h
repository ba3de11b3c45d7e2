// Number formats of the value axes and the writer that sets off a number's fraction.
#pragma once

#include <string>

#include "chart/canvas.h"

namespace vorelin {

struct AxisNumberFormat {
  std::string format;  // printf format of one label, e.g. "%5.0f"
  int divisor = 1;     // labels show value ÷ divisor
};

// `characters` is how many characters fit the 50-pixel axis; `maximum` the scale maximum.
AxisNumberFormat AxisFormat(int characters, double maximum);

// `text` when it has at most `characters` characters; otherwise `value` in the shortest
// scientific form that fits ("4.66e+05", "1e+308"), so a number never runs past its place.
std::string FitNumber(const std::string& text, double value, int characters);

// At most this many characters of a legend's value before it is shown compactly.
inline constexpr int kLegendNumberCharacters = 16;

// Text of the divisor box: "×10", or "×10万" for divisors above 9999.
std::string DivisorText(int divisor);

// Writes `text` at (x + width of ".", y); the digits after a "." are underlined and one
// pixel smaller. The canvas font is restored afterwards.
void WriteNumber(Canvas& canvas, int x, int y, const std::string& text);

}  // namespace vorelin
