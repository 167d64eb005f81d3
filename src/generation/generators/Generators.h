#pragma once

namespace tw {

struct GenerationContext;

// One generator per activity. Each is called with the caret at the end of the worksheet and the problem
// formatting in force, lays its problems out on the canvas band by band, and adds its answers to the
// answer key after its header (GenerationContext).

void generateGreatestCommonFactor(GenerationContext &context);
void generateLeastCommonMultiple(GenerationContext &context);

void generateWriteFractionStrips(GenerationContext &context);
void generateColorInStrips(GenerationContext &context);
void generateFractionFillIn(GenerationContext &context);
void generateValueMatching(GenerationContext &context);
// Stacked fractions.
void generateReducingFractions(GenerationContext &context);
void generateFractionOperations(GenerationContext &context);
void generateGreaterLessThan(GenerationContext &context);

} // namespace tw
