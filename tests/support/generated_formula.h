// Formulas made from a stream of numbers: a few statements of nested library calls and
// operators over the bar series, earlier results and parameters, with the lengths, signs
// and conditions that reach the functions' edge cases. Tests and the fuzz target share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorelin {

class FormulaGenerator {
 public:
  // `next` gives the numbers every choice is made from.
  explicit FormulaGenerator(std::function<uint32_t()> next) : next_(std::move(next)) {}

  // Each call starts again from the seven bar series names, so one generator yields independent
  // formulas. Only names defined by earlier statements can be referenced later, because a
  // statement's name is added after its text is built.
  std::string Formula() {
    names_ = {"C", "O", "H", "L", "V", "CLOSE", "AMOUNT"};
    std::string text;
    // About one formula in three opens with the N1 parameter line, whose default comes from
    // Length(); N1 is not yet in names_ at that point, so the default cannot be N1 itself.
    if (Pick(3) == 0) {
      text += "N1:=INPUT(1,100," + Length() + ",5);\r\n";
      names_.push_back("N1");
    }
    // From one to six statements. Kinds 0 and 1 add no name, so the names can have gaps, e.g. V0,
    // V2, V3.
    const int statements = 1 + Pick(6);
    for (int k = 0; k < statements; ++k) {
      const int kind = Pick(12);
      if (kind == 0) {
        text += Drawing();
        continue;
      }
      if (kind == 1) {
        text += Number() + ",LINEDOT;\r\n";
        continue;
      }
      const std::string name = "V" + std::to_string(k);
      // Either assignment form is chosen at random. The right side starts at depth 2, which allows
      // at most two nested levels of calls or operators above the atoms.
      text += name + (Pick(2) == 0 ? ":=" : ":") + Expression(2) + ";\r\n";
      names_.push_back(name);
    }
    return text;
  }

 private:
  // n must be positive; the value is the next number reduced modulo n, e.g. 17 with n = 6 gives 5.
  int Pick(int n) { return static_cast<int>(next_() % static_cast<uint32_t>(n)); }
  template <size_t N>
  const char* OneOf(const char* const (&items)[N]) {
    return items[Pick(static_cast<int>(N))];
  }

  std::string Number() {
    static const char* const kNumbers[] = {"0", "1", "2", "0.5", "3", "10", "20", "80", "-1"};
    return OneOf(kNumbers);
  }
  std::string Length() {
    static const char* const kLengths[] = {"0", "1", "2", "3", "5", "9", "26", "60", "-1"};
    // Series lengths, one of them without a value on some bars, one looking ahead.
    static const char* const kSeriesLengths[] = {"IF(C>O,3,8)", "(C>O)*5+1", "IF(V>3000,4,V/0)",
                                                 "IF(C>O,-2,1)"};
    // names_.back() is "N1" only while the parameter line was written and no Vk statement has been
    // added yet. Its size is then 8, so N1 can appear as a length only in the first statements.
    if (names_.size() > 7 && Pick(6) == 0 && names_.back() == "N1") return "N1";
    // One length in eight is a series expression instead of a constant.
    if (Pick(8) == 0) return OneOf(kSeriesLengths);
    return OneOf(kLengths);
  }
  std::string Atom() {
    // One atom in five is a constant; otherwise any name defined so far, each equally likely.
    if (Pick(5) == 0) return Number();
    return names_[static_cast<size_t>(Pick(static_cast<int>(names_.size())))];
  }
  std::string Condition(int depth) {
    static const char* const kCompare[] = {">", "<", ">=", "<=", "=", "<>"};
    // Both sides get the same depth, so a condition nests as deep as the expression around it.
    return Expression(depth) + OneOf(kCompare) + Expression(depth);
  }

  std::string Expression(int depth) {
    // Depth 0 always ends the recursion in an atom, which bounds the size of every expression.
    if (depth <= 0) return Atom();
    const int d = depth - 1;
    // Pick(14) yields 0 to 13: cases 0 to 12, with 13 going to default. Cases 0 and 1 both give an
    // atom, so an atom is twice as likely as any other form.
    switch (Pick(14)) {
      case 0:
      case 1: return Atom();
      case 2: {
        static const char* const kOps[] = {"+", "-", "*", "/", " AND ", " OR "};
        return "(" + Expression(d) + OneOf(kOps) + Expression(d) + ")";
      }
      case 3: {
        static const char* const kWindow[] = {
            "MA", "EMA", "EXPMA", "REF", "HHV", "LLV", "HHVBARS", "LLVBARS", "SUM", "WMA",
            "FORECAST", "XMA", "HOD", "LOD", "MEMA", "EXPMEMA", "STD", "AVEDEV", "VAR",
            "STDP", "VARP", "DEVSQ", "SLOPE", "FORCAST"};
        // The window functions get a value expression and a length, which may be zero, negative or
        // a series.
        return std::string(OneOf(kWindow)) + "(" + Expression(d) + "," + Length() + ")";
      }
      case 4: {
        static const char* const kCount[] = {"COUNT", "BARSSINCEN", "FILTER", "FILTERX",
                                             "BACKSET", "EVERY", "EXIST", "UPNDAY",
                                             "DOWNNDAY"};
        // These functions take a condition rather than a value as their first argument.
        return std::string(OneOf(kCount)) + "(" + Condition(d) + "," + Length() + ")";
      }
      case 5: {
        static const char* const kUnary[] = {"ABS", "SQRT", "NOT", "INTPART", "FLOOR", "LN",
                                             "BARSCOUNT", "TOPRANGE", "LOWRANGE", "SIN"};
        return std::string(OneOf(kUnary)) + "(" + Expression(d) + ")";
      }
      case 6: {
        static const char* const kSince[] = {"BARSLAST", "BARSSINCE", "BARSNEXT",
                                             "BARSLASTCOUNT"};
        return std::string(OneOf(kSince)) + "(" + Condition(d) + ")";
      }
      case 7: {
        static const char* const kBinary[] = {"CROSS", "MAX", "MIN", "MOD", "LONGCROSS"};
        const std::string name = OneOf(kBinary);
        // Only LONGCROSS takes a third argument, a length; the other binary functions take two.
        const std::string tail = name == "LONGCROSS" ? "," + Length() : "";
        return name + "(" + Expression(d) + "," + Expression(d) + tail + ")";
      }
      case 8: return "IF(" + Condition(d) + "," + Expression(d) + "," + Expression(d) + ")";
      // SMA's weight argument is kept at 1 or 2.
      case 9: return "SMA(" + Expression(d) + "," + Length() + "," + OneOf({"1", "2"}) + ")";
      case 10: return "DMA(" + Expression(d) + "," + OneOf({"0.3", "1", "0.05"}) + ")";
      case 11: {
        static const char* const kWhole[] = {"ZIG(C,3)",        "PEAKBARS(C,3,1)",
                                             "TROUGH(L,5,1)",   "SAR(10,2,20)",
                                             "CURRBARSCOUNT",   "TOTALBARSCOUNT",
                                             "ISLASTBAR",       "BARSTATUS",
                                             "CONST(C)",        "SUMBARS(V,100000)",
                                             "MACD.DIF",        "\"KDJ.K\"(9,3,3)",
                                             "SAR(3,5,30)",     "SARTURN(10,2,20)",
                                             "V/CAPITAL",       "PERIOD*V",
                                             "SUMBARS(C-O,0.5)", "YEAR*100+MONTH",
                                             "DAY+WEEK",        "DATETODAY",
                                             "HOUR*60+MINUTE",  "FROMOPEN"};
        // These texts are fixed and do not recurse, so this case consumes just one number from the
        // stream.
        return OneOf(kWhole);
      }
      case 12:
        return "LAST(" + Condition(d) + "," + OneOf({"5", "3"}) + "," + OneOf({"1", "2"}) + ")";
      // NDAY takes two atoms rather than expressions, plus a length.
      default: return "NDAY(" + Atom() + "," + Atom() + "," + Length() + ")";
    }
  }

  std::string Drawing() {
    // Each drawing statement uses a condition of depth 1, except the fixed DRAWLINE form.
    switch (Pick(4)) {
      case 0: return "STICKLINE(" + Condition(1) + ",O,C,2,0);\r\n";
      case 1: return "DRAWTEXT(" + Condition(1) + ",L,'B');\r\n";
      case 2: return "DRAWICON(" + Condition(1) + ",H,1);\r\n";
      default: return "DRAWLINE(H>=HHV(H,5),H,L<=LLV(L,5),L,0);\r\n";
    }
  }

  // The only source of randomness: the same sequence of numbers gives the same formula.
  std::function<uint32_t()> next_;
  // The names an atom may refer to, grown as statements are written and reset by Formula().
  std::vector<std::string> names_;
};

}  // namespace vorelin
