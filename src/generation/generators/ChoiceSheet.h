#pragma once

#include "generation/ActivitySettings.h"
#include "generation/AnswerKey.h"
#include "generation/MultipleChoice.h"
#include "generators/BandLayout.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tw {

struct GenerationContext;

// How an option's value is written: a whole number, a fraction, or a whole number and a fraction.
struct OptionShape {
    bool hasWhole = false;
    std::int64_t whole = 0;
    std::int64_t numerator = 0;
    std::int64_t denominator = 0; // 0: no fraction

    // The columns the option takes after its letter.
    int width() const;
    Ratio value() const;
};

// The answers of the operations and reducing keys: a whole number alone, a whole number and the rest in
// lowest terms, or a fraction below 1 in lowest terms; 0 as "0". Values are not negative.
OptionShape lowestTermsShape(Ratio value);

// The four options of a problem, A to D.
struct OptionSet {
    std::array<OptionShape, OptionCount> shapes{};
    std::array<int, OptionCount> errors{}; // the misconception of each wrong option; -1 for the right one
    int right = 0;
};

// The multiple-choice form of a worksheet whose generator draws and places its problems as always: each
// problem is followed by its options, A to D, on the rows below it, one problem to a band. The right
// option is in each place about equally often over the sheet; the wrong ones are the answers of the
// activity's errors, the first ones (in the row's order) that give a value that differs from the right
// one and from each other, in an order of chance. The key gives each problem's letter and value, what
// each wrong letter reveals, and at the end which letters of which problems point to each error.
class ChoiceSheet {
public:
    // Whether the settings ask for multiple choice.
    static bool wanted(const ActivitySettings &settings);
    // The sheet's options when it is multiple choice and its activity has errors to offer; nothing else.
    static std::optional<ChoiceSheet> forSheet(GenerationContext &context);
    // The bands: one problem and its options each; the problem's rows start at `firstColumn`.
    static BandLayout::Plan plan(int firstColumn);
    // The row the next band starts on, after a band is written.
    static constexpr int NextBandRow = 2;
    // The widest wrong option, after its letter: a longer value would crowd the row.
    static constexpr int WidestWrongOption = 16;

    ChoiceSheet(GenerationContext &context, const QList<Misconception> &errors);

    // The options of a problem whose right answer is `right`, each value written as `shape` writes it;
    // nothing when the errors give fewer than three different values that can be shown, and the generator
    // draws another problem.
    std::optional<OptionSet> options(const ChoiceProblem &problem, Ratio right,
                                     const std::function<OptionShape(Ratio)> &shape);
    // Writes the options on the canvas rows row + 3 (letters, whole numbers and numerators) and row + 4.
    void place(int row, const OptionSet &options);
    // Makes the key's answer of problem `number` the multiple-choice one: the right letter before the
    // answer, and under it what each wrong letter reveals.
    void mark(KeyAnswer &answer, int number, const OptionSet &options);
    // The table the key ends with: each error, with the problems and letters that show it.
    void finish();

    // Whether the errors give a full set of options for the problem: the choices checks ask it.
    static bool admitsOptions(const QList<Misconception> &errors, const ChoiceProblem &problem, Ratio right,
                              const std::function<OptionShape(Ratio)> &shape);

private:
    GenerationContext &m_context;
    const QList<Misconception> &m_errors;
    std::vector<int> m_letters; // the right letter of each problem, in order
    std::size_t m_next = 0;
    // For the table: each error's problems and letters, in the order they come.
    std::vector<QStringList> m_shown;
};

} // namespace tw
