#pragma once

#include <QStringView>

#include <cstdint>

namespace tw {

class ProblemCanvas;
class Random;
class RichTextDocument;
struct ActivitySettings;
struct GenerationContext;

// Pieces shared by the generators that draw stacked fractions.

// Writes the answer x/y (x >= 0, y > 0) into an answer key whose size is 12 points: a whole number alone;
// or the whole number, two blanks and the remaining fraction in lowest terms set in 8 points; or, below 1,
// that fraction alone in 8 points. Numbers and numerators carry their leading blank.
void insertFractionAnswer(RichTextDocument &answers, std::int64_t x, std::int64_t y);

// 1 to denominatorMax, the whole-number part of a mixed number.
std::int64_t drawWholeNumber(const ActivitySettings &s, Random &random);

// The columns placeFractionLine gives the lead of a fraction with whole number `whole`.
int leadLength(std::int64_t whole);

} // namespace tw
