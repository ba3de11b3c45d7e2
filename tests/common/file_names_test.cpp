/*
 * Checks SafeFileName against a table of names: slashes, backslashes, the drive colon, every dot
 * of a leading dot or of "..", and tab, newline and DEL each become "_", an empty name becomes
 * "_", and ordinary names, Chinese ones included, pass unchanged.
 */
#include <gtest/gtest.h>

#include "common/file_names.h"

namespace vorelin {
namespace {

TEST(SafeFileName, HostileNamesStayOneFileName) {
  struct Case { const char* name; const char* safe; };
  const Case kCases[] = {
      {"浦发银行", "浦发银行"},
      {"600000_日线_MACD.csv", "600000_日线_MACD.csv"},
      {"../../ab", "______ab"},
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\x", "______x"},
      {"C:\\x", "C__x"},
      {".hidden", "_hidden"},
      {"..", "__"},
      {".", "_"},
      {"a..b", "a__b"},
      {"a.b", "a.b"},
      {"a\tb\nc\x7f", "a_b_c_"},
      {"", "_"},
  };
  for (const Case& c : kCases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace vorelin
