#pragma once

#include <QString>

#include <cstdint>

namespace tw {

class ProblemCanvas;

// Stacked fractions on the canvas: the numerator line on row r, the denominator on row r + 1.
//
// placeFractionLine writes the lead (the whole number and a blank, or a single blank when w is 0) and the
// body (normally "_" + numerator + "_" + a tail such as " +" or "  =") from column p. The whole number's
// digits (or the lone blank) and the last character are lowered to the bar's level; every other non-blank
// character is underlined, which draws the bar. Flags already set stay set.
void placeFractionLine(ProblemCanvas &canvas, int r, int p, std::int64_t w, const QString &body);

// Writes the denominator d on row r + 1 so that it ends under the numerator n of the line placed with the
// same r, p and w: under its only digit, its last of two or its middle of three. Flags are untouched.
void placeDenominator(ProblemCanvas &canvas, int r, int p, std::int64_t w, const QString &n,
                      const QString &d);

// Both of the above for the usual body: "_" + n + "_" + tail on row r, d under it on row r + 1.
void placeFraction(ProblemCanvas &canvas, int r, int p, std::int64_t w, const QString &n, const QString &d,
                   QStringView tail);

} // namespace tw
