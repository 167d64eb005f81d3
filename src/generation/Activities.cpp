#include "Activities.h"

#include "AnswerKey.h"
#include "Feasibility.h"
#include "FractionDraws.h"
#include "Levels.h"
#include "generators/Generators.h"

#include <algorithm>

namespace tw {

// ---------------------------------------------------------------------------------------------------------
// Choices

namespace choices {

namespace {

template <bool ActivitySettings::*field> int flagOf(const ActivitySettings &s)
{
    return s.*field ? 1 : 0;
}

template <bool ActivitySettings::*field> void setFlag(ActivitySettings &s, int value)
{
    s.*field = value != 0;
}

int operationOf(const ActivitySettings &s)
{
    return s.operation;
}

// One operation of the family, or both of them.
template <Operation first, Operation second> void setOperation(ActivitySettings &s, int value)
{
    if (value == BothOperations)
        s.chooseOperations({first, second});
    else
        s.chooseOperations({Operation(value)});
}

const CaptionFont OperationCaptions{20.25, false, true, WizardBlue};
const CaptionFont UnderlinedCaptions{15.75, true};
const CaptionFont TickCaptions{20.25, true};

const QString ImproperHelp = QStringLiteral("allow improper fractions");

} // namespace

const Choice StripsVariant{
    .kind = ChoiceKind::Options,
    .screen = Screen::ChooseFillStrips,
    .keys = {QLatin1StringView("studentsColorStrips")},
    .captions = {QStringLiteral("Students color in strip to match fraction"),
                 QStringLiteral("Students write fraction to match the strip")},
    .captionFont = UnderlinedCaptions,
    .values = {1, 0},
    .startsWith = 1,
    .get = flagOf<&ActivitySettings::studentsColorStrips>,
    .set = setFlag<&ActivitySettings::studentsColorStrips>,
};

const Choice AddSubtractOperation{
    .kind = ChoiceKind::Options,
    .screen = Screen::ChooseSkill,
    .keys = {QLatin1StringView("operation")},
    .captions = {QStringLiteral("Addition Only"), QStringLiteral("Subtraction Only"),
                 QStringLiteral("Both Addition and Subtraction")},
    .captionFont = OperationCaptions,
    .values = {Add, Subtract, BothOperations},
    .startsWith = Add,
    .get = operationOf,
    .set = setOperation<Add, Subtract>,
};

const Choice MultiplyDivideOperation{
    .kind = ChoiceKind::Options,
    .screen = Screen::ChooseSkill2,
    .keys = {QLatin1StringView("operation")},
    .captions = {QStringLiteral("Multipication Only"), QStringLiteral("Division Only"),
                 QStringLiteral("Both Multipication and Division")},
    .captionFont = OperationCaptions,
    .values = {Multiply, Divide, BothOperations},
    .startsWith = Multiply,
    .get = operationOf,
    .set = setOperation<Multiply, Divide>,
};

const Choice Difficulty{
    .kind = ChoiceKind::Options,
    .screen = Screen::ChooseSkill1Options1,
    .keys = {QLatin1StringView("sameDenominators")},
    .captions = {QStringLiteral("Denominators always the same (easy)"),
                 QStringLiteral("Unlike Denominators (Harder)")},
    .captionFont = UnderlinedCaptions,
    .values = {1, 0},
    .startsWith = 1,
    .flags = {{QLatin1StringView("same-denominators"),
               QStringLiteral("the fractions of each problem share a denominator"), 1},
              {QLatin1StringView("unlike-denominators"), QStringLiteral("unlike denominators"), 0}},
    .get = flagOf<&ActivitySettings::sameDenominators>,
    .set = setFlag<&ActivitySettings::sameDenominators>,
};

const Choice WholeNumbers{
    .kind = ChoiceKind::Tick,
    .screen = Screen::ChooseWholeOptions,
    .keys = {QLatin1StringView("includeWholeNumbers")},
    .captions = {QStringLiteral("Include whole numbers")},
    .captionFont = TickCaptions,
    .flags = {{QLatin1StringView("whole-numbers"), QStringLiteral("include whole numbers")}},
    .get = flagOf<&ActivitySettings::includeWholeNumbers>,
    .set = setFlag<&ActivitySettings::includeWholeNumbers>,
};

const Choice Improper{
    .kind = ChoiceKind::Tick,
    .screen = Screen::ChooseWholeOptions,
    .keys = {QLatin1StringView("includeImproper")},
    .captions = {QStringLiteral("Include improper fractions")},
    .captionFont = TickCaptions,
    .flags = {{QLatin1StringView("improper"), ImproperHelp}},
    .get = flagOf<&ActivitySettings::includeImproper>,
    .set = setFlag<&ActivitySettings::includeImproper>,
};

// Value matching and fill-in read includeWholeNumbers as whole numbers and improper fractions together.
const Choice WholeNumbersAndImproper{
    .kind = ChoiceKind::Tick,
    .screen = Screen::ChooseWholeOptions,
    .keys = {QLatin1StringView("includeWholeNumbers")},
    .captions = {QStringLiteral("Include whole numbers"), QStringLiteral("and Improper Fractions")},
    .captionFont = TickCaptions,
    .flags = {{QLatin1StringView("whole-numbers"), QStringLiteral("whole numbers and improper fractions")}},
    .get = flagOf<&ActivitySettings::includeWholeNumbers>,
    .set = setFlag<&ActivitySettings::includeWholeNumbers>,
};

const Choice ImproperQuestion{
    .kind = ChoiceKind::Question,
    .screen = Screen::ChooseMinMax,
    .keys = {QLatin1StringView("includeImproper")},
    .captions = {QStringLiteral("Allow improper fractions for this activity?"),
                 QStringLiteral("Imporoper Fractions")},
    .flags = {{QLatin1StringView("improper"), ImproperHelp}},
    .get = flagOf<&ActivitySettings::includeImproper>,
    .set = setFlag<&ActivitySettings::includeImproper>,
};

const Choice MixedImproperConversion{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseConversion"), ScreenKind::Options, u"What do the students rewrite?",
               20.25, true},
    .keys = {QLatin1StringView("conversion")},
    .captions = {QStringLiteral("Mixed numbers as improper fractions"),
                 QStringLiteral("Improper fractions as mixed numbers"), QStringLiteral("Both")},
    .captionFont = OperationCaptions,
    .values = {1, 2, 3},
    .startsWith = 3,
    .flags = {{QLatin1StringView("to-improper"),
               QStringLiteral("only mixed numbers to rewrite as improper fractions"), 1},
              {QLatin1StringView("to-mixed"),
               QStringLiteral("only improper fractions to rewrite as mixed numbers"), 2}},
};

const Choice LowestTerms{
    .kind = ChoiceKind::Tick,
    .screen = Screen::ChooseWholeOptions,
    .keys = {QLatin1StringView("lowestTerms")},
    .captions = {QStringLiteral("Answers in lowest terms")},
    .captionFont = TickCaptions,
    .flags = {{QLatin1StringView("lowest-terms"), QStringLiteral("answers in lowest terms")}},
};

const Choice AnswerForm{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseAnswerForm"), ScreenKind::Options, u"How do the students answer?",
               20.25, true},
    .keys = {QLatin1StringView(MultipleChoiceKey)},
    .captions = {QStringLiteral("Students write each answer"),
                 QStringLiteral("Students choose one of four answers, A to D")},
    .captionFont = UnderlinedCaptions,
    .values = {0, OptionCount},
    .startsWith = 0,
    .flags = {{QLatin1StringView("choices"),
               QStringLiteral("multiple choice: each problem offers four answers, A to D; each wrong one is "
                              "the answer of a known error, which the answer key names"),
               0, QLatin1StringView("4")}},
};

namespace {
constexpr Screen ChooseLevels{QLatin1StringView("ChooseLevels"), ScreenKind::Options,
                              u"The same worksheet at several levels?", 20.25, true};
} // namespace

const Choice Levels{
    .kind = ChoiceKind::Options,
    .screen = ChooseLevels,
    .keys = {QLatin1StringView(LevelsKey)},
    .captions = {QStringLiteral("One worksheet for the whole class"),
                 QStringLiteral("Two levels: as set up, and an easier one"),
                 QStringLiteral("Three levels: as set up, and two easier ones")},
    .captionFont = UnderlinedCaptions,
    .values = {1, 2, 3},
    .startsWith = 1,
    .flags = {{QLatin1StringView("tiers"),
               QStringLiteral("the same worksheet at 2 or 3 levels, FILE-level1.rtf, FILE-level2.rtf ..., "
                              "each with its answer key: the last level as the other options set it up, "
                              "each one before it a step easier; a small circle, triangle or square in a "
                              "corner tells them apart"),
               0, QLatin1StringView("2|3")}},
    .question = QStringLiteral("Levels:"),
};

const Choice LevelKeys{
    .kind = ChoiceKind::Options,
    .screen = ChooseLevels,
    .keys = {QLatin1StringView(LevelKeysKey)},
    .captions = {QStringLiteral("An answer key for each level"),
                 QStringLiteral("All levels in one answer key")},
    .captionFont = UnderlinedCaptions,
    .values = {0, 1},
    .startsWith = 0,
    .flags = {{QLatin1StringView("one-key"),
               QStringLiteral("with --tiers: the answers of every level in one answer key, FILE(Answer "
                              "Key).rtf"),
               1}},
    .question = QStringLiteral("Answer keys:"),
    .needs = &Levels,
};

namespace {

// The screens of the model activities' own choices.
constexpr Screen ModelTaskScreen{QLatin1StringView("ChooseModelTask"), ScreenKind::Options,
                                 u"What do the students do with each model?", 20.25, true};
constexpr Screen ModelKindsScreen{QLatin1StringView("ChooseModels"), ScreenKind::Options,
                                  u"Which models should the worksheet show?", 20.25, true};
constexpr Screen NumberLineTaskScreen{QLatin1StringView("ChooseNumberLineTask"), ScreenKind::Options,
                                      u"What do the students do on each number line?", 20.25, true};
constexpr Screen NumberLineNumbersScreen{QLatin1StringView("ChooseNumberLineNumbers"), ScreenKind::Options,
                                         u"Which numbers go on the number lines?", 20.25, true};
constexpr Screen AreaShadingScreen{QLatin1StringView("ChooseAreaShading"), ScreenKind::Options,
                                   u"How are the area models given?", 20.25, true};

const QString CirclesOnly = QStringLiteral("circles only");
const QString BarsOnly = QStringLiteral("bars only");

} // namespace

const Choice ModelTask{
    .kind = ChoiceKind::Options,
    .screen = ModelTaskScreen,
    .keys = {QLatin1StringView("modelTask")},
    .captions = {QStringLiteral("Students write the fraction each model shows"),
                 QStringLiteral("Students shade each model to show the fraction")},
    .captionFont = OperationCaptions,
    .values = {1, 2},
    .startsWith = 1,
};

const Choice ModelKinds{
    .kind = ChoiceKind::Options,
    .screen = ModelKindsScreen,
    .keys = {QLatin1StringView("models")},
    .captions = {QStringLiteral("Circles"), QStringLiteral("Bars"), QStringLiteral("Sets of objects"),
                 QStringLiteral("All three, mixed")},
    .captionFont = OperationCaptions,
    .values = {1, 2, 3, 4},
    .startsWith = 4,
    .flags = {{QLatin1StringView("circles"), CirclesOnly, 1},
              {QLatin1StringView("bars"), BarsOnly, 2},
              {QLatin1StringView("sets"), QStringLiteral("sets of objects only"), 3}},
};

const Choice EquivalentModelKinds{
    .kind = ChoiceKind::Options,
    .screen = ModelKindsScreen,
    .keys = {QLatin1StringView("equivalentModels")},
    .captions = {QStringLiteral("Bars"), QStringLiteral("Circles"), QStringLiteral("Both, mixed")},
    .captionFont = OperationCaptions,
    .values = {2, 1, 4},
    .startsWith = 2,
    .flags = {{QLatin1StringView("circles"), CirclesOnly, 1}, {QLatin1StringView("bars"), BarsOnly, 2}},
};

const Choice NumberLineTask{
    .kind = ChoiceKind::Options,
    .screen = NumberLineTaskScreen,
    .keys = {QLatin1StringView("numberLineTask")},
    .captions = {QStringLiteral("Students write the fraction each point shows"),
                 QStringLiteral("Students mark each fraction with a point")},
    .captionFont = OperationCaptions,
    .values = {1, 2},
    .startsWith = 1,
    .flags = {{QLatin1StringView("mark-points"), QStringLiteral("students mark each fraction with a point"),
               2}},
};

const Choice NumberLineNumbers{
    .kind = ChoiceKind::Options,
    .screen = NumberLineNumbersScreen,
    .keys = {QLatin1StringView("numberLineNumbers")},
    .captions = {QStringLiteral("Fractions from 0 to 1"), QStringLiteral("Improper fractions above 1"),
                 QStringLiteral("Mixed numbers above 1")},
    .captionFont = OperationCaptions,
    .values = {1, 2, 3},
    .startsWith = 1,
    .flags = {{QLatin1StringView("improper"), QStringLiteral("improper fractions above 1"), 2},
              {QLatin1StringView("mixed-numbers"), QStringLiteral("mixed numbers above 1"), 3}},
};

const Choice AreaShading{
    .kind = ChoiceKind::Options,
    .screen = AreaShadingScreen,
    .keys = {QLatin1StringView("areaShading")},
    .captions = {QStringLiteral("Shaded: students read each product"),
                 QStringLiteral("Empty: students shade each model")},
    .captionFont = OperationCaptions,
    .values = {1, 2},
    .startsWith = 1,
    .flags = {{QLatin1StringView("empty-models"), QStringLiteral("empty models for the students to shade"),
               2}},
};

const Choice FractionOfKind{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseFractionKind"), ScreenKind::Options, u"Which fractions?", 20.25,
               true},
    .keys = {QLatin1StringView("fractionKind")},
    .captions = {QStringLiteral("Unit fractions only (1/4 of 20)"),
                 QStringLiteral("Any fractions (3/4 of 20)")},
    .captionFont = OperationCaptions,
    .values = {1, 2},
    .startsWith = 1,
    .flags = {{QLatin1StringView("unit-fractions"), QStringLiteral("only unit fractions, such as 1/4"), 1},
              {QLatin1StringView("any-fractions"), QStringLiteral("any proper fractions, such as 3/4"), 2}},
};

const Choice FractionalAnswers{
    .kind = ChoiceKind::Tick,
    .screen = Screen::ChooseWholeOptions,
    .keys = {QLatin1StringView("fractionalAnswers")},
    .captions = {QStringLiteral("Allow answers that are not"), QStringLiteral("whole numbers")},
    .captionFont = TickCaptions,
    .flags = {{QLatin1StringView("fractional-answers"),
               QStringLiteral("allow answers that are not whole numbers")}},
};

const Choice OrderDirection{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseOrder"), ScreenKind::Options, u"In which order?", 20.25, true},
    .keys = {QLatin1StringView("order")},
    .captions = {QStringLiteral("Least to greatest"), QStringLiteral("Greatest to least")},
    .captionFont = OperationCaptions,
    .values = {1, 2},
    .startsWith = 1,
    .flags = {{QLatin1StringView("least-first"), QStringLiteral("order from least to greatest"), 1},
              {QLatin1StringView("greatest-first"), QStringLiteral("order from greatest to least"), 2}},
};

const Choice OrderLength{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseOrderLength"), ScreenKind::Options,
               u"How many fractions in each problem?", 20.25, true},
    .keys = {QLatin1StringView("orderLength")},
    .captions = {QStringLiteral("Three"), QStringLiteral("Four"), QStringLiteral("Five")},
    .captionFont = OperationCaptions,
    .values = {3, 4, 5},
    .startsWith = 3,
    .flags = {{QLatin1StringView("three-fractions"), QStringLiteral("three fractions in each problem"), 3},
              {QLatin1StringView("four-fractions"), QStringLiteral("four fractions in each problem"), 4},
              {QLatin1StringView("five-fractions"), QStringLiteral("five fractions in each problem"), 5}},
};

const Choice MixedNumbers{
    .kind = ChoiceKind::Tick,
    .screen = Screen::ChooseWholeOptions,
    .keys = {QLatin1StringView("mixedNumbers")},
    .captions = {QStringLiteral("Include mixed numbers")},
    .captionFont = TickCaptions,
    .flags = {{QLatin1StringView("mixed-numbers"), QStringLiteral("include mixed numbers")}},
};

const Choice DecimalNotation{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseNotation"), ScreenKind::Options, u"Decimals, percents or both?",
               20.25, true},
    .keys = {QLatin1StringView("notation")},
    .captions = {QStringLiteral("Decimals (3/4 = 0.75)"), QStringLiteral("Percents (3/4 = 75%)"),
                 QStringLiteral("Decimals and percents")},
    .captionFont = OperationCaptions,
    .values = {1, 2, 3},
    .startsWith = 1,
    .flags = {{QLatin1StringView("percents"), QStringLiteral("percents instead of decimals"), 2},
              {QLatin1StringView("decimals-and-percents"), QStringLiteral("decimals and percents"), 3}},
};

const Choice ConversionWay{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseConversionWay"), ScreenKind::Options,
               u"Which way do the students convert?", 20.25, true},
    .keys = {QLatin1StringView("conversionWay")},
    .captions = {QStringLiteral("Fractions to decimals or percents"),
                 QStringLiteral("Decimals or percents to fractions"), QStringLiteral("Both ways")},
    .captionFont = OperationCaptions,
    .values = {1, 2, 3},
    .startsWith = 3,
    .flags = {{QLatin1StringView("from-fractions"),
               QStringLiteral("only fractions to write as decimals or percents"), 1},
              {QLatin1StringView("to-fractions"),
               QStringLiteral("only decimals or percents to write as fractions"), 2}},
};

const Choice DecimalKind{
    .kind = ChoiceKind::Options,
    .screen = {QLatin1StringView("ChooseDecimalKind"), ScreenKind::Options, u"Which fractions?", 20.25, true},
    .keys = {QLatin1StringView("decimalKind")},
    .captions = {QStringLiteral("Tenths and hundredths (3/10 = 0.3)"),
                 QStringLiteral("Decimals that end (denominators of 2s and 5s)"),
                 QStringLiteral("Decimals that end or repeat")},
    .captionFont = OperationCaptions,
    .values = {1, 2, 3},
    .startsWith = 2,
    .flags = {{QLatin1StringView("tenths-hundredths"),
               QStringLiteral("only tenths and hundredths, whatever the denominator range"), 1},
              {QLatin1StringView("repeating"),
               QStringLiteral("repeating decimals too, with a bar over the repeating digits"), 3}},
};

// The kinds of story of the word problems, each a tick of the same screen.
constexpr Screen StoriesScreen{QLatin1StringView("ChooseStories"), ScreenKind::Ticks,
                               u"Which kinds of story?", 27.75, true};

Choice storyTick(const char *key, const char *caption, const char *flag, const char *leftOut)
{
    return {
        .kind = ChoiceKind::Tick,
        .screen = StoriesScreen,
        .keys = {QLatin1StringView(key)},
        .captions = {QString::fromLatin1(caption)},
        .captionFont = TickCaptions,
        .startsWith = 1,
        .flags = {{QLatin1StringView(flag),
                   QStringLiteral("leave out the stories of ") + QLatin1String(leftOut), 0}},
    };
}

const Choice AddingStories = storyTick("storiesAdd", "Adding fractions", "no-adding", "adding");
const Choice SubtractingStories =
    storyTick("storiesSubtract", "Subtracting fractions", "no-subtracting", "subtracting");
const Choice MultiplyingStories =
    storyTick("storiesMultiply", "Multiplying fractions", "no-multiplying", "multiplying");
const Choice DividingStories = storyTick("storiesDivide", "Dividing fractions", "no-dividing", "dividing");
const Choice FractionOfStories =
    storyTick("storiesFractionOf", "Fraction of a quantity", "no-fraction-of", "a fraction of a quantity");

} // namespace choices

const Choice &rangesChoice()
{
    static const Choice row{
        .kind = ChoiceKind::Ranges,
        .screen = Screen::ChooseMinMax,
        .keys = {QLatin1StringView("numeratorMin"), QLatin1StringView("numeratorMax"),
                 QLatin1StringView("denominatorMin"), QLatin1StringView("denominatorMax")},
        .flags = {{QLatin1StringView("numerators"), QStringLiteral("numerator range"), 0,
                   QLatin1StringView("MIN-MAX")},
                  {QLatin1StringView("denominators"), QStringLiteral("denominator range"), 0,
                   QLatin1StringView("MIN-MAX")}},
    };
    return row;
}

const Choice &countChoice()
{
    static const Choice row{
        .kind = ChoiceKind::Count,
        .screen = Screen::ChooseHowMany,
        .keys = {QLatin1StringView("questionCount")},
        .flags = {{QLatin1StringView("count"), QStringLiteral("number of problems"), 0,
                   QLatin1StringView("N")}},
    };
    return row;
}

const Choice &headingChoice()
{
    static const Choice row{
        .kind = ChoiceKind::Heading,
        .screen = Screen::ChooseHeading,
        .keys = {QLatin1StringView("heading")},
        .flags = {{QLatin1StringView("heading"), QStringLiteral("the worksheet's heading"), 0,
                   QLatin1StringView("TEXT")}},
    };
    return row;
}

const Choice &workedKeyChoice()
{
    static const Choice row{
        .kind = ChoiceKind::Tick,
        .screen = Screen::ChooseHowMany,
        .keys = {WorkedKeyChoice},
        .captions = {QStringLiteral("Show the working in the answer key")},
        .captionFont = {14.25},
        .flags = {{QLatin1StringView("worked"),
                   QStringLiteral("show the working in the answer key: each answer followed by its steps")}},
    };
    return row;
}

const Choice &compactKeyChoice()
{
    static const Choice row{
        .kind = ChoiceKind::Tick,
        .screen = Screen::ChooseHowMany,
        .keys = {CompactKeyChoice},
        .captions = {QStringLiteral("Compact answer key: the answers in columns")},
        .captionFont = {14.25},
        .flags = {{QLatin1StringView("compact-key"),
                   QStringLiteral("the answer key's answers in columns, a key of 20 problems on one page; "
                                  "with --worked, the worked answers follow from the next page")}},
    };
    return row;
}

const Choice &blanksChoice()
{
    static const Choice row{
        .kind = ChoiceKind::Blanks,
        .screen = Screen::GetBlanks,
        .keys = {QLatin1StringView("blankName"), QLatin1StringView("blankDate"),
                 QLatin1StringView("blankClass"), QLatin1StringView("blankPeriod")},
        .captions = {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Class"),
                     QStringLiteral("Period")},
        .flags = {{QLatin1StringView("blanks"), QStringLiteral("blanks printed at the top"), 0,
                   QLatin1StringView("LIST|none")}},
    };
    return row;
}

const QList<Ask> &commonAsks()
{
    static const QList<Ask> asks = {{&rangesChoice()},     {&countChoice()},   {&workedKeyChoice()},
                                    {&compactKeyChoice()}, {&headingChoice()}, {&blanksChoice()}};
    return asks;
}

int Choice::valueIn(const ActivitySettings &settings) const
{
    if (get)
        return get(settings);
    return settings.choices.value(QString(keys.value(0)), startsWith);
}

void Choice::setIn(ActivitySettings &settings, int value) const
{
    if (set)
        set(settings, value);
    else
        settings.choices.insert(QString(keys.value(0)), value);
}

bool Choice::admits(int value) const
{
    if (kind == ChoiceKind::Options)
        return values.contains(value);
    return value == 0 || value == 1;
}

// ---------------------------------------------------------------------------------------------------------
// Activities

// Defined with their activities' generators (generators/).
std::optional<QString> checkMixedImproper(const ActivitySettings &settings);
QString mixedImproperDirections(const ActivitySettings &settings);
void generateMixedImproper(GenerationContext &context);
QList<Misconception> mixedImproperMisconceptions();
std::optional<QString> checkMixedImproperChoices(const ActivitySettings &settings);
QList<Misconception> operationMisconceptions();
std::optional<QString> checkOperationChoices(const ActivitySettings &settings);
QList<Misconception> reducingMisconceptions();
std::optional<QString> checkReducingChoices(const ActivitySettings &settings);
std::optional<QString> checkFractionOf(const ActivitySettings &settings);
QList<Misconception> fractionOfMisconceptions();
std::optional<QString> checkFractionOfChoices(const ActivitySettings &settings);
QString fractionOfDirections(const ActivitySettings &settings);
void generateFractionOf(GenerationContext &context);
std::optional<QString> checkOrderingFractions(const ActivitySettings &settings);
QString orderingDirections(const ActivitySettings &settings);
void generateOrderingFractions(GenerationContext &context);
std::optional<QString> checkDecimalsPercents(const ActivitySettings &settings);
QString decimalsPercentsDirections(const ActivitySettings &settings);
void generateDecimalsPercents(GenerationContext &context);
std::optional<QString> checkWordProblems(const ActivitySettings &settings);
void generateWordProblems(GenerationContext &context);

std::optional<QString> checkFractionModels(const ActivitySettings &settings);
QString fractionModelsDirections(const ActivitySettings &settings);
void generateFractionModels(GenerationContext &context);
std::optional<QString> checkNumberLines(const ActivitySettings &settings);
QString numberLinesDirections(const ActivitySettings &settings);
void generateNumberLines(GenerationContext &context);
std::optional<QString> checkEquivalentModels(const ActivitySettings &settings);
void generateEquivalentModels(GenerationContext &context);
std::optional<QString> checkAreaModels(const ActivitySettings &settings);
QString areaModelsDirections(const ActivitySettings &settings);
void generateAreaModels(GenerationContext &context);

namespace {

using Type = ActivityType;

constexpr RangeDefaults WidestRanges{{1, 100, 1, 100}, 100};
constexpr RangeDefaults TwentyRanges{{1, 20, 1, 20}, 100};
// Models of up to 19 parts: finer parts would be hard to shade and to count.
constexpr RangeDefaults ModelRanges{{1, 12, 2, 13}, 20};
const QString TimesNewRoman = QStringLiteral("Times New Roman");

// The worksheet facts the two skills buttons share: the same kind of worksheet, by two roads.
Activity fractionOperations(Activity menu)
{
    menu.type = Type::FractionOperations;
    menu.title = QStringLiteral("Quiz Worksheet");
    menu.ranges = {{1, 10, 1, 10}, 100};
    menu.problems = {
        {QStringLiteral(
             "Directions: Try to solve each problem below and give the answer in its lowest form."),
         generateFractionOperations}};
    menu.check = checkFractionOperations;
    menu.misconceptions = operationMisconceptions();
    menu.choicesCheck = checkOperationChoices;
    return menu;
}

QList<Activity> catalogue()
{
    using namespace choices;
    // Value matching letters its answer lines A to Y; fill-in shares its tables.
    const CountLimit twentyFiveProblems{
        25, QStringLiteral("There is a limit of 25 problems for a this worksheet.")};
    // A sheet of pictures: a hundred make some twenty pages.
    const CountLimit hundredModels{100,
                                   QStringLiteral("There is a limit of 100 problems for this worksheet.")};
    return {
        fractionOperations({
            .key = QStringLiteral("addition-subtraction"),
            .type = {},
            .family = QStringLiteral("Add"),
            .caption = QStringLiteral("Addition/Subtraction Skills"),
            .button = {"AddSubtractButton", 15.75, MenuPlace{0, 0}},
            .road = {{&AddSubtractOperation}, {&Difficulty}, {&WholeNumbers}, {&Improper}},
            .batchKinds = {{QStringLiteral("add"), {{&AddSubtractOperation, Add}}},
                           {QStringLiteral("subtract"), {{&AddSubtractOperation, Subtract}}},
                           {QStringLiteral("add-subtract"), {{&AddSubtractOperation, BothOperations}}}},
            .easings = {{&Improper, 0}, {&WholeNumbers, 0}, {&Difficulty, 1}},
        }),
        fractionOperations({
            .key = QStringLiteral("multiplication-division"),
            .type = {},
            .family = QStringLiteral("Mult"),
            .caption = QStringLiteral("Multiplication/Division Skills"),
            .button = {"MultiplyDivideButton", 15.75, MenuPlace{0, 1}},
            .road = {{&MultiplyDivideOperation}, {&WholeNumbers}, {&Improper}},
            .batchKinds = {{QStringLiteral("multiply"), {{&MultiplyDivideOperation, Multiply}}},
                           {QStringLiteral("divide"), {{&MultiplyDivideOperation, Divide}}},
                           {QStringLiteral("multiply-divide"), {{&MultiplyDivideOperation, BothOperations}}}},
            .easings = {{&Improper, 0}, {&WholeNumbers, 0}},
        }),
        {
            .key = QStringLiteral("reducing"),
            .type = Type::ReducingFractions,
            .caption = QStringLiteral("Reducing Fractions"),
            .button = {"ReducingButton", 18, MenuPlace{1, 0}},
            .road = {{&ImproperQuestion}},
            .batchKinds = {{QStringLiteral("reducing")}},
            .title = QStringLiteral("Fraction Reducing Worksheet"),
            .ranges = WidestRanges,
            .problems = {{QStringLiteral("Directions: Reduce each fraction to its lowest form."),
                          generateReducingFractions}},
            .check = checkReducingFractions,
            .lowestDrawnNumerator = 1,
            .easings = {{&ImproperQuestion, 0}},
            .misconceptions = reducingMisconceptions(),
            .choicesCheck = checkReducingChoices,
        },
        {
            .key = QStringLiteral("compare"),
            .type = Type::GreaterLessThan,
            .caption = QStringLiteral("Greater/Less Than"),
            .button = {"GreaterLessButton", 18, MenuPlace{1, 1}},
            // Comparing fractions with the same denominator is too easy to be the default.
            .road = {{&Difficulty, 0}, {&WholeNumbers}, {&Improper}},
            .batchKinds = {{QStringLiteral("compare")}},
            .title = QStringLiteral("Greater Than/Less Than Worksheet"),
            .ranges = TwentyRanges,
            .countLimit =
                CountLimit{50, QStringLiteral("There is a limit of 50 problems for a this worksheet.")},
            .problems = {{QStringLiteral(
                              "Directions: For each fraction pair, decide whether the first is greater "
                              "than (>), less than (<) or equal to (=) the other."),
                          generateGreaterLessThan}},
            .check = checkGreaterLessThan,
            .easings = {{&Improper, 0}, {&WholeNumbers, 0}, {&Difficulty, 1}},
        },
        {
            .key = QStringLiteral("matching"),
            .type = Type::ValueMatching,
            .caption = QStringLiteral("Value-Matching"),
            .button = {"ValueMatchingButton", 18, MenuPlace{1, 2}},
            .road = {{&WholeNumbersAndImproper}},
            .batchKinds = {{QStringLiteral("matching")}},
            .title = QStringLiteral("Value-Matching Worksheet"),
            .ranges = TwentyRanges,
            .countLimit = twentyFiveProblems,
            .problems = {{QStringLiteral("Directions: Match the fractions that have an equal value."),
                          generateValueMatching}},
            .check = checkEquivalentFractions,
            .nextBandRow = 2, // the matching lines follow each other closely
            .easings = {{&WholeNumbersAndImproper, 0}},
        },
        {
            .key = QStringLiteral("fill-in"),
            .type = Type::FractionFillIn,
            .caption = QStringLiteral("Fraction Fill- In"),
            .button = {"FillInButton", 18, MenuPlace{1, 3}},
            .road = {{&WholeNumbersAndImproper}},
            .batchKinds = {{QStringLiteral("fill-in")}},
            .title = QStringLiteral("Fraction Fill-In Worksheet"),
            .ranges = TwentyRanges,
            .countLimit = twentyFiveProblems,
            .problems = {{QStringLiteral("Directions: Fill in the missing number in each fraction pair."),
                          generateFractionFillIn}},
            .check = checkEquivalentFractions,
            .easings = {{&WholeNumbersAndImproper, 0}},
        },
        {
            .key = QStringLiteral("gcf"),
            .type = Type::GreatestCommonFactor,
            .caption = QStringLiteral("GCF Worksheet"),
            .button = {"GcfButton", 18, MenuPlace{0, 2}},
            .batchKinds = {{QStringLiteral("gcf")}},
            .title = QStringLiteral("Greatest Common Factor Worksheet"),
            .ranges = {WidestRanges.boxes, WidestRanges.top, true},
            .problems = {{QStringLiteral(
                              "Directions: Find the greatest common factor of each number pair below."),
                          generateGreatestCommonFactor}},
            .check = checkCommonFactors,
        },
        {
            .key = QStringLiteral("lcm"),
            .type = Type::LeastCommonMultiple,
            .caption = QStringLiteral("LCM Worksheet"),
            .button = {"LcmButton", 18, MenuPlace{0, 3}},
            .batchKinds = {{QStringLiteral("lcm")}},
            .title = QStringLiteral("Least Common Multiple Worksheet"),
            .ranges = {WidestRanges.boxes, WidestRanges.top, true},
            .problems = {{QStringLiteral(
                              "Directions: Find the least common multiple of each number pair below."),
                          generateLeastCommonMultiple}},
            .check = checkCommonMultiples,
        },
        {
            .key = QStringLiteral("strips"),
            .type = Type::FractionStrips,
            .caption = QStringLiteral("Fraction Strips Worksheets"),
            .button = {"StripsButton", 18, MenuPlace{2, 4}},
            .road = {{&StripsVariant}},
            .batchKinds = {{QStringLiteral("strips-color"), {{&StripsVariant, 1}}},
                           {QStringLiteral("strips-write"), {{&StripsVariant, 0}}}},
            .title = QStringLiteral("Fraction Strips Worksheet"),
            .ranges = {TwentyRanges.boxes, 20},
            .problems =
                {{QStringLiteral("Directions: Fill in each fraction strip so it matches the fraction to "
                                 "its left."),
                  generateColorInStrips, [](const ActivitySettings &s) { return s.studentsColorStrips; }},
                 {QStringLiteral("Directions: Write the fraction represented by each fraction strip "
                                 "below."),
                  generateWriteFractionStrips}},
            .check = checkFractionStrips,
            .problemFont = QStringLiteral("Terminal"),
        },
        {
            .key = QStringLiteral("mixed-improper"),
            .type = ActivityType(12),
            .caption = QStringLiteral("Mixed Numbers"),
            .road = {{&MixedImproperConversion}, {&LowestTerms}},
            .batchKinds = {{QStringLiteral("mixed-improper")}},
            .title = QStringLiteral("Mixed Numbers and Improper Fractions Worksheet"),
            .ranges = {{1, 10, 2, 13}, 100, false, u"Whole part:"},
            .problems = {{.generate = generateMixedImproper, .directionsFor = mixedImproperDirections}},
            .check = checkMixedImproper,
            // The directions of both ways hold for a sheet of mixed numbers alone, not the other way round.
            .easings = {{&MixedImproperConversion, 1, 3}},
            .misconceptions = mixedImproperMisconceptions(),
            .choicesCheck = checkMixedImproperChoices,
        },
        {
            .key = QStringLiteral("fraction-models"),
            .type = ActivityType(30),
            .caption = QStringLiteral("Fraction Models"),
            .road = {{&ModelTask}, {&ModelKinds}},
            .batchKinds = {{QStringLiteral("model-name"), {{&ModelTask, 1}}},
                           {QStringLiteral("model-shade"), {{&ModelTask, 2}}}},
            .title = QStringLiteral("Fraction Models Worksheet"),
            .ranges = ModelRanges,
            .defaultCount = 12,
            .countLimit = hundredModels,
            .problems = {{.generate = generateFractionModels, .directionsFor = fractionModelsDirections}},
            .check = checkFractionModels,
            .problemFont = TimesNewRoman,
        },
        {
            .key = QStringLiteral("number-lines"),
            .type = ActivityType(31),
            .caption = QStringLiteral("Number Lines"),
            .road = {{&NumberLineTask}, {&NumberLineNumbers}},
            .batchKinds = {{QStringLiteral("number-line")}},
            .title = QStringLiteral("Number Line Worksheet"),
            .ranges = ModelRanges,
            .defaultCount = 10,
            .countLimit = hundredModels,
            .problems = {{.generate = generateNumberLines, .directionsFor = numberLinesDirections}},
            .check = checkNumberLines,
            .problemFont = TimesNewRoman,
        },
        {
            .key = QStringLiteral("equivalent-models"),
            .type = ActivityType(32),
            .caption = QStringLiteral("Equal Fractions with Models"),
            .road = {{&EquivalentModelKinds}},
            .batchKinds = {{QStringLiteral("model-equivalent")}},
            .title = QStringLiteral("Equal Fractions Worksheet"),
            .ranges = ModelRanges,
            .defaultCount = 8,
            .countLimit = hundredModels,
            .problems = {{QStringLiteral("Directions: Shade the second model of each pair to show a fraction "
                                         "equal to the first, then write its numerator."),
                          generateEquivalentModels}},
            .check = checkEquivalentModels,
            .problemFont = TimesNewRoman,
        },
        {
            .key = QStringLiteral("area-models"),
            .type = ActivityType(33),
            .caption = QStringLiteral("Area Models"),
            .road = {{&AreaShading}},
            .batchKinds = {{QStringLiteral("area-model")}},
            .title = QStringLiteral("Multiplying Fractions with Area Models"),
            .ranges = {{1, 10, 2, 11}, 20},
            .defaultCount = 8,
            .countLimit = hundredModels,
            .problems = {{.generate = generateAreaModels, .directionsFor = areaModelsDirections}},
            .check = checkAreaModels,
            .problemFont = TimesNewRoman,
        },
        {
            .key = QStringLiteral("fraction-of"),
            .type = ActivityType(20),
            .caption = QStringLiteral("Fraction of a Quantity"),
            .road = {{&FractionOfKind}, {&FractionalAnswers}},
            .batchKinds = {{QStringLiteral("fraction-of")}},
            .title = QStringLiteral("Fraction of a Quantity Worksheet"),
            .ranges = {{2, 61, 2, 11}, 100, false, u"Whole:"},
            .problems = {{.generate = generateFractionOf, .directionsFor = fractionOfDirections}},
            .check = checkFractionOf,
            .easings = {{&FractionalAnswers, 0}, {&FractionOfKind, 1}},
            .misconceptions = fractionOfMisconceptions(),
            .choicesCheck = checkFractionOfChoices,
        },
        {
            .key = QStringLiteral("ordering"),
            .type = ActivityType(21),
            .caption = QStringLiteral("Ordering Fractions"),
            // As for comparing two fractions, one denominator for all is too easy to start with.
            .road = {{&OrderDirection}, {&Difficulty, 0}, {&OrderLength}, {&MixedNumbers}},
            .batchKinds = {{QStringLiteral("ordering")}},
            .title = QStringLiteral("Ordering Fractions Worksheet"),
            .ranges = {{1, 10, 2, 13}, 100},
            .problems = {{.generate = generateOrderingFractions, .directionsFor = orderingDirections}},
            .check = checkOrderingFractions,
            // Fewer fractions to a problem would be another sheet: the length stays.
            .easings = {{&MixedNumbers, 0}, {&Difficulty, 1}},
        },
        {
            .key = QStringLiteral("decimals"),
            .type = ActivityType(22),
            .caption = QStringLiteral("Decimals and Percents"),
            .road = {{&DecimalNotation}, {&ConversionWay}, {&DecimalKind}},
            .batchKinds = {{QStringLiteral("decimals")}},
            .title = QStringLiteral("Fractions, Decimals and Percents Worksheet"),
            .ranges = {{1, 100, 2, 21}, 100},
            .problems = {{.generate = generateDecimalsPercents, .directionsFor = decimalsPercentsDirections}},
            .check = checkDecimalsPercents,
            // The directions of both ways, and of repeating decimals, hold for the easier sheets too; those
            // of decimals and percents would not hold for decimals alone, so the notation stays.
            .easings = {{&DecimalKind, 2, 3}, {&ConversionWay, 1, 3}, {&DecimalKind, 1, 2}},
        },
        {
            .key = QStringLiteral("word-problems"),
            .type = ActivityType(23),
            .caption = QStringLiteral("Word Problems"),
            .road = {{&AddingStories},
                     {&SubtractingStories},
                     {&MultiplyingStories},
                     {&DividingStories},
                     {&FractionOfStories},
                     {&Difficulty}},
            .batchKinds = {{QStringLiteral("word-problems")}},
            .title = QStringLiteral("Fraction Word Problems"),
            .ranges = {{1, 10, 2, 13}, 100},
            .defaultCount = 10,
            .problems = {{QStringLiteral("Directions: Read each story. Write a number sentence for it and "
                                         "solve it. Give every answer in lowest terms, with its unit."),
                          generateWordProblems}},
            .check = checkWordProblems,
            .easings = {{&Difficulty, 1}},
        },
    };
}

// Every pass may make its worksheet at several levels, and as multiple choice where the activity has
// errors to offer: those screens come after the activity's own, before the number ranges.
QList<Activity> withSheetForms(QList<Activity> rows)
{
    using namespace choices;
    for (Activity &row : rows) {
        if (!row.misconceptions.isEmpty())
            row.road.append({&AnswerForm});
        row.road.append({&Levels});
        row.road.append({&LevelKeys});
    }
    return rows;
}

} // namespace

const QList<Activity> &activities()
{
    static const QList<Activity> rows = withSheetForms(catalogue());
    return rows;
}

const QList<BatchKind> &batchKinds()
{
    static const QList<BatchKind> rows = [] {
        QList<BatchKind> kinds;
        for (const Activity &activity : activities())
            for (const BatchKindRow &kind : activity.batchKinds)
                kinds.append({kind.name, &activity, kind.answers});
        std::sort(kinds.begin(), kinds.end(),
                  [](const BatchKind &a, const BatchKind &b) { return a.name < b.name; });
        return kinds;
    }();
    return rows;
}

const Activity *activityFor(ActivityType type, QStringView family)
{
    const Activity *first = nullptr;
    for (const Activity &activity : activities()) {
        if (activity.type != type)
            continue;
        if (activity.family == family)
            return &activity;
        if (!first)
            first = &activity;
    }
    return first;
}

const Activity *activityFor(const ActivitySettings &settings)
{
    return activityFor(settings.activityType, settings.operationFamily);
}

const Activity *passActivity(ActivityType type, QStringView family)
{
    const Activity *row = activityFor(type, family);
    return row && row->family == family ? row : nullptr;
}

const Activity *activityNamed(QStringView key)
{
    for (const Activity &activity : activities())
        if (activity.key == key)
            return &activity;
    return nullptr;
}

const BatchKind *batchKind(QStringView name)
{
    for (const BatchKind &kind : batchKinds())
        if (kind.name == name)
            return &kind;
    return nullptr;
}

QList<const Choice *> allChoices()
{
    QList<const Choice *> all;
    for (const Activity &activity : activities())
        for (const Ask &ask : activity.asks())
            if (!all.contains(ask.choice))
                all.append(ask.choice);
    return all;
}

int choiceValue(const ActivitySettings &settings, QLatin1StringView key)
{
    if (const Activity *activity = activityFor(settings))
        for (const QList<Ask> *asks : {&activity->road, &commonAsks()})
            for (const Ask &ask : *asks)
                if (ask.choice->keys.value(0) == key)
                    return ask.choice->get ? ask.choice->get(settings)
                                           : settings.choices.value(QString(key), ask.startValue());
    return 0;
}

const RangeDefaults &rangeDefaultsFor(ActivityType type)
{
    const Activity *activity = activityFor(type);
    return activity ? activity->ranges : WidestRanges;
}

const ProblemSet &Activity::problemsFor(const ActivitySettings &settings) const
{
    for (const ProblemSet &set : problems)
        if (!set.when || set.when(settings))
            return set;
    return problems.constLast();
}

Screen Activity::menu() const
{
    return button.place ? Screen::MainMenu : Screen::MoreActivities;
}

Screen Activity::firstScreen() const
{
    return sequence().constFirst();
}

QList<Screen> Activity::sequence() const
{
    const QList<Screen> &end = commonRoadEnd();
    QList<Screen> screens;
    for (const Ask &ask : road)
        if (!end.contains(ask.choice->screen) && !screens.contains(ask.choice->screen))
            screens.append(ask.choice->screen);
    return screens + end;
}

bool Activity::passesThrough(Screen screen) const
{
    return sequence().contains(screen);
}

QList<Ask> Activity::asks() const
{
    return road + commonAsks();
}

const Ask *Activity::ask(const Choice &choice) const
{
    for (const QList<Ask> *asks : {&road, &commonAsks()})
        for (const Ask &ask : *asks)
            if (ask.choice == &choice)
                return &ask;
    return nullptr;
}

QList<Ask> Activity::asksOn(Screen screen) const
{
    QList<Ask> on;
    for (const Ask &ask : asks())
        if (ask.choice->screen == screen)
            on.append(ask);
    return on;
}

bool Activity::asksFor(int (*getter)(const ActivitySettings &)) const
{
    return std::any_of(road.begin(), road.end(),
                       [getter](const Ask &ask) { return ask.choice->get == getter; });
}

QString Activity::buttonName() const
{
    if (button.objectName)
        return QLatin1String(button.objectName);
    // "mixed-improper" gives "MixedImproperButton".
    QString name;
    for (const QString &word : key.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        name += word.front().toUpper() + word.mid(1);
    return name + QLatin1String("Button");
}

ActivitySettings BatchKind::startSettings() const
{
    ActivitySettings s;
    s.startPass(activity->type, activity->family);
    for (const Ask &ask : activity->road)
        ask.choice->setIn(s, ask.startValue());
    for (const BatchAnswer &answer : answers)
        answer.choice->setIn(s, answer.value);
    return s;
}

QString defaultHeading(const ActivitySettings &settings)
{
    QString words;
    switch (settings.operation) {
    case Add:
        words = QStringLiteral("Adding Fractions ");
        break;
    case Subtract:
        words = QStringLiteral("Subtracting Fractions ");
        break;
    case Multiply:
        words = QStringLiteral("Multiplying Fractions  ");
        break;
    case Divide:
        words = QStringLiteral("Dividing Fractions ");
        break;
    default:
        break;
    }
    if (settings.bothOperations)
        words = QStringLiteral("Fractions ");
    const Activity *activity = activityFor(settings);
    return activity ? words + activity->title : words;
}

QString directionsText(const ActivitySettings &settings)
{
    const Activity *activity = activityFor(settings);
    if (!activity)
        return {};
    const ProblemSet &set = activity->problemsFor(settings);
    const QString text = set.directionsFor ? set.directionsFor(settings) : set.directions;
    if (choiceValue(settings, QLatin1StringView(MultipleChoiceKey)) != 0)
        return text + QStringLiteral(" Circle the letter of the right answer.");
    return text;
}

} // namespace tw
