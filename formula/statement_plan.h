// A compiled statement taken apart once, when its program is installed, so that a run reads
// no statement text: what kind of statement it is, the name it writes, the library function
// it calls with its arguments already split, and its attribute words.
#pragma once

#include <string>
#include <vector>

#include "formula/function_table.h"
#include "formula/functions/library.h"

namespace vorelin {

struct StatementPlan {
  enum class Kind {
    kNothing,        // empty, or a line the compiler keeps as it is
    kTitle,          // TECHTITLE: ...
    kDrawK,          // DRAWK: TRUE/FALSE
    kShortName,      // TECHNAME: ...
    kLibraryCall,    // NAME := FUNC(args)
    kFormulaCall,    // NAME := "FORMULA.LINE"(args)
    kNamedValue,     // NAME := series or constant
    kShownConstant,  // a bare constant shown as a line
  };
  Kind kind = Kind::kNothing;
  // The name written as it stands, lower case; "@TT_<index>" for an unnamed library call
  // whose result is drawn.
  std::string name;
  std::string result;  // `name` in lower case: the series or constant that receives it
  bool isOutput = false;  // "NAME:" draws the line; "NAME:=" only computes it
  // The right side after the attribute words were cut off: the operand of a value
  // statement, the text of TECHTITLE and TECHNAME.
  std::string operand;
  std::string attributes;
  std::string func;
  LibraryFunction function = nullptr;
  // The argument texts, then "::" + attributes, then an empty text, as library functions
  // take them; for a formula call its parameter texts, the text between its parentheses
  // being `operand`.
  std::vector<std::string> args;
  // A formula call "MACD.DIF"(...): the built-in formula and its line (empty: the first).
  std::string formula;
  std::string formulaLine;
  // An unnamed call gets a line of its own under `name`.
  bool addsOwnLine = false;
  // The statement reads the name it writes (X := MA(X, 5)).
  bool readsItself = false;
};

// The plan of the compiled statement at position `index` of its program.
StatementPlan PlanStatement(const std::string& compiled, int index, const TFunclist& functions);

}  // namespace vorelin
