#pragma once

#include "WorkedSteps.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tw {

// The multiple-choice form of a worksheet: each problem offers four options, A to D, one of them right and
// each of the others the answer a known error gives. The errors of an activity are rows of its catalogue
// entry (Activity::misconceptions), in the order they are offered; generators/ChoiceSheet lays the options
// out and writes the key.

// The key under which the wizard and the batch tool keep the form (Activities.cpp): 0 for written answers,
// 4 for four options.
inline constexpr char MultipleChoiceKey[] = "choices";
inline constexpr int OptionCount = 4;

// The values of options are compared exactly, so that no two options of a problem are equal in value.
using Ratio = worked::Rational;

// The numbers of one problem as the errors read them: the operands w1 a/b and w2 e/f (whole parts 0 when
// there are none) and what is done with them. Activities of one operand use the first only.
struct ChoiceProblem {
    int operation = 0; // fraction operations: Add to Divide; mixed numbers: 1 to improper, 2 to mixed
    std::int64_t w1 = 0;
    std::int64_t a = 0;
    std::int64_t b = 1;
    std::int64_t w2 = 0;
    std::int64_t e = 0;
    std::int64_t f = 1;

    Ratio first() const { return Ratio(w1) + Ratio(a, b); }
    Ratio second() const { return Ratio(w2) + Ratio(e, f); }
};

// A known error and the answer it gives to a problem of its operation; nothing where the error does not
// apply to the problem (or gives no number: a denominator of 0, a negative result).
inline constexpr int AnyProblem = 0;
struct Misconception {
    int operation = AnyProblem; // the problems' ChoiceProblem::operation it is offered on
    QString error; // what choosing its option reveals, as the key says it: "adds the numerators and ..."
    std::optional<Ratio> (*answer)(const ChoiceProblem &problem) = nullptr;
};

} // namespace tw
