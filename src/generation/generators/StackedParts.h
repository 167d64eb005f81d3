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

// Writes the label of problem `number` (its digits followed by `tail`) on `row`, normally from column + 1.
// Labels of up to `fittingDigits` digits keep that place. A longer label would lose its ")" under the
// problem drawn after it, so it starts further left by its extra digits, into the free cells from
// `firstFree` on. Returns how many columns the problem must move right because those cells did not suffice
// (only a band's first problem, with a label of four digits or more, can need that).
int placeProblemLabel(ProblemCanvas &canvas, int row, int column, int number, QStringView tail,
                      int fittingDigits, int firstFree);

// Writes the answer x/y (x >= 0, y > 0) into an answer key whose size is 12 points: a whole number alone;
// or the whole number, two blanks and the remaining fraction in lowest terms set in 8 points; or, below 1,
// that fraction alone in 8 points. Numbers and numerators carry their leading blank.
void insertFractionAnswer(RichTextDocument &answers, std::int64_t x, std::int64_t y);

// Ends a full band: the caret moves `rows` down to `column`, the band is written out, and its lowered and
// underlined cells are cleared for the next one.
void endBand(GenerationContext &context, int rows, int column);

// 1 to denominatorMax, the whole-number part of a mixed number.
std::int64_t drawWholeNumber(const ActivitySettings &s, Random &random);

// The columns placeFractionLine gives the lead of a fraction with whole number `whole`.
int leadLength(std::int64_t whole);

} // namespace tw
