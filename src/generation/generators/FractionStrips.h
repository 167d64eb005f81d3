#pragma once

#include <QString>

#include <cstdint>

namespace tw {

struct GenerationContext;

// A fraction strip for denominator d: d boxes between d + 1 box-drawing lines, the first n boxes filled
// with black squares when `filled`.
QString stripText(std::int64_t n, std::int64_t d, bool filled);

enum class StripVariant {
    WriteFraction, // the first n boxes are filled; the student writes the fraction
    ColorIn,       // the fraction is given; the student fills in the empty strip
};

// Problem `number` with the fraction n/d: its answer line and its band, flushed into the worksheet.
void writeStripProblem(GenerationContext &context, StripVariant variant, int number, std::int64_t n,
                       std::int64_t d);

} // namespace tw
