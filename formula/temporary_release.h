// When a run may let go of the compiler's temporaries: each one after the last statement
// that mentions it, so a long formula holds only the series it still needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formula/statement_plan.h"

namespace vorelin {

// How many values of temporaries a run keeps for the next incremental run, the first
// temporaries first; the others are freed after their last use. Tests lower it.
void SetKeptTemporaryValues(int64_t values);
int64_t KeptTemporaryValues();

struct ReleasedTemporary {
  std::string name;  // lower case
  int ordinal;       // 0 for the first temporary the program writes, 1 for the next, ...
};

// For each statement of a compiled program, the temporaries no later statement mentions.
// A temporary the output list names (an argument of a drawing command, DRAWLINE's own line)
// is drawn after the run and so is never among them.
std::vector<std::vector<ReleasedTemporary>> TemporaryReleases(
    const std::vector<StatementPlan>& program);

}  // namespace vorelin
