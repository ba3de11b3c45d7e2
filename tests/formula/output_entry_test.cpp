// Output entries taken apart as the chart reads them, and line entries made from their
// parts, which must divide exactly as their text would.
#include "formula/output_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorelin {
namespace {

// The three entries show the split: text before "=" is the command, comma-separated pieces before
// "::" are arguments, and pieces after "::" are words divided at commas or spaces; the empty piece
// after the last comma in "0,::" is not kept as an argument.
TEST(OutputEntries, SplitAtSeparatorsOutsideQuotes) {
  const OutputEntry line = ParseOutputEntry("syline=macd::colorstick");
  EXPECT_EQ(line.command, "syline");
  EXPECT_EQ(line.arguments, std::vector<std::string>{"macd"});
  EXPECT_EQ(line.words, std::vector<std::string>{"colorstick"});

  const OutputEntry command = ParseOutputEntry("stickline=@t_7_5,3.3,4,2,0,::colorgreen,linethick2");
  EXPECT_EQ(command.command, "stickline");
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"@t_7_5", "3.3", "4", "2", "0"}));
  EXPECT_EQ(command.words, (std::vector<std::string>{"colorgreen", "linethick2"}));

  // The quoted argument keeps its quotes, its inner comma and its "::", so none of them divides
  // it; WithoutQuotes then gives the text between the outer quotes.
  const OutputEntry quoted = ParseOutputEntry("drawtext=c,l,'a,b::c',::coloryellow linedot");
  EXPECT_EQ(quoted.arguments, (std::vector<std::string>{"c", "l", "'a,b::c'"}));
  EXPECT_EQ(quoted.words, (std::vector<std::string>{"coloryellow", "linedot"}));
  EXPECT_EQ(WithoutQuotes(quoted.arguments[2]), "a,b::c");
}

// Each name meets each attribute text, 8 by 6 = 48 cases, including names holding ":", a quote or
// a comma and attributes that are empty, quoted or only commas, so LineOutput must build the same
// entry that parsing the joined "syline=" text gives.
TEST(OutputEntries, LineEntriesMadeFromPartsEqualTheirParsedText) {
  static const char* const kNames[] = {"dif", "@TT_3", "0", "", "a:b", "x'y", "a,b", "q:"};
  static const char* const kAttributes[] = {"", "colorred,linethick2", "coloryellow linedot",
                                            "'::'", ",,", "colorwhite,"};
  for (const char* name : kNames) {
    for (const char* attributes : kAttributes) {
      SCOPED_TRACE(std::string(name) + " / " + attributes);
      EXPECT_EQ(LineOutput(name, attributes),
                ParseOutputEntry("syline=" + std::string(name) + "::" + attributes));
    }
  }
}

}  // namespace
}  // namespace vorelin
