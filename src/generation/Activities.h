#pragma once

#include "ActivitySettings.h"
#include "MultipleChoice.h"
#include "WizardRoads.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace tw {

struct GenerationContext;

// The activity catalogue: every fact about each kind of worksheet and each choice the wizard offers, in
// rows, read by the main menus, the wizard, composition, the feasibility check, the remembered choices
// and the batch tool. Adding an activity is a row here, a generator with its feasibility check, and its
// test (README, "Adding an activity").

// ---------------------------------------------------------------------------------------------------------
// Choices

enum class ChoiceKind {
    Options,  // one of several option buttons; each caption stands for one value
    Tick,     // a tick box (its caption may run over two lines); 1 when ticked
    Question, // a Yes/No message box when "Continue>>" is pressed on its screen; 1 for Yes
    Ranges,   // the four number boxes of the range screen
    Count,    // the number of problems
    Heading,  // the heading line
    Blanks,   // which of Name, Date, Class and Period are printed
};

struct CaptionFont {
    double points = 0;
    bool underline = false;
    bool italic = false;
    int colour = 0; // 24-bit, red in the low byte
};

// An option of the batch tool that answers a choice. One that takes no value gives the choice `value`;
// one with a `valueName` reads the value the way its choice's kind reads it (a range, a count, ...).
struct BatchFlag {
    QLatin1StringView name; // without the leading "--"
    QString help{};         // what it does; the tool adds which kinds it applies to
    int value = 1;
    QLatin1StringView valueName{}; // "MIN-MAX", "N", ...
};

// One thing the teacher decides on a screen of the wizard, which the batch tool decides with its flags.
struct Choice {
    ChoiceKind kind;
    Screen screen;
    // Where the choice is kept between passes (choices.ini), one name for each value it keeps. Stored
    // names: never change them.
    QList<QLatin1StringView> keys{};
    QStringList captions{}; // Options: one per option; Tick: its lines; Question: the text and the title
    CaptionFont captionFont{};
    QList<int> values{}; // Options: the value of each caption; Tick and Question take 0 and 1
    int startsWith = 0;  // before anything is remembered; an activity's road may start it otherwise
    QList<BatchFlag> flags{};
    // Where a screen asks several choices: the question above this one's options.
    QString question{};
    // A choice that means something only while `needs` is away from its start value (the answer keys of
    // several levels): its screen greys it meanwhile, and the batch tool refuses its flag alone.
    const Choice *needs = nullptr;
    // The field of ActivitySettings the choice sets; without them the value is kept under the choice's
    // first key in ActivitySettings::choices, where an activity's generator reads it.
    int (*get)(const ActivitySettings &settings) = nullptr;
    void (*set)(ActivitySettings &settings, int value) = nullptr;

    int valueIn(const ActivitySettings &settings) const;
    void setIn(ActivitySettings &settings, int value) const;
    // Whether the choice can take the value: one of its options, or 0 and 1.
    bool admits(int value) const;
};

// The choices of the screens every pass shares.
const Choice &rangesChoice();
const Choice &countChoice();
const Choice &workedKeyChoice();  // the tick boxes of the count screen: the working in the key,
const Choice &compactKeyChoice(); // and the answers in columns (AnswerKey.h)
const Choice &headingChoice();
const Choice &blanksChoice();

// A choice on an activity's road, and the value the activity starts it with where that is not the
// choice's own.
struct Ask {
    const Choice *choice;
    std::optional<int> startsWith{};

    int startValue() const { return startsWith.value_or(choice->startsWith); }
};

// What every pass asks after its road, in order: the common screens' choices.
const QList<Ask> &commonAsks();

// ---------------------------------------------------------------------------------------------------------
// Activities

// The number-range screen of an activity: where its four boxes start (its Defaults), the highest value a
// box takes, and whether it asks for denominators at all.
struct RangeDefaults {
    std::array<int, 4> boxes{}; // lowest and highest numerator, lowest and highest denominator
    int top = 100;
    bool numeratorsOnly = false; // one row of numbers; the hidden denominator boxes keep their start values
    const char16_t *firstRow = u"Numerator:";    // the caption of the first row, which the activity may name
    const char16_t *secondRow = u"Denominator:"; // and of the second
};

// The most problems a worksheet of the activity holds, and what the teacher is told beyond it.
struct CountLimit {
    int most;
    QString message{};
};

// A worksheet's problems: the directions line above them and the generator that lays them out, for the
// settings `when` admits (always, without it).
struct ProblemSet {
    QString directions{};
    void (*generate)(GenerationContext &context) = nullptr;
    bool (*when)(const ActivitySettings &settings) = nullptr;
    // Directions that follow the activity's choices, in place of `directions`.
    QString (*directionsFor)(const ActivitySettings &settings) = nullptr;
};

// A step from one level of a worksheet to the easier level below it: the choice turned to its easier
// value (Levels.h).
struct Easing {
    const Choice *choice;
    int easier;
    std::optional<int> from{}; // only from this value; from any other without it
};

// Where an activity's button stands on the main menu: its column (0 left, 1 right, 2 centred alone) and
// row. Activities without a place there are on the menu of more activities.
struct MenuPlace {
    int column;
    int row;
};

// The button that starts an activity's pass.
struct MenuButton {
    const char *objectName = nullptr; // made from the key when not given
    double points = 18;               // the caption's Times New Roman bold
    std::optional<MenuPlace> place{};
};

// The answer a batch kind gives to a choice of the road (the operation, the strips' variant).
struct BatchAnswer {
    const Choice *choice;
    int value;
};

// One --activity KIND of the batch tool.
struct BatchKindRow {
    QString name{};
    QList<BatchAnswer> answers{};
};

struct Activity;

// A batch kind with the activity it makes.
struct BatchKind {
    QString name{};
    const Activity *activity;
    QList<BatchAnswer> answers;

    // The settings of a pass of the activity with the kind's answers and every other choice of the road
    // at the value the wizard starts it with.
    ActivitySettings startSettings() const;
};

// One activity as the teacher picks it: its button, its road through the wizard, and the worksheet it
// makes. Two buttons may make the same kind of worksheet (fraction operations, with two families).
struct Activity {
    // Names the activity wherever it is stored (remembered wizard choices): never change it.
    QString key{};
    ActivityType type{};
    QString family{}; // operationFamily of the pass: "Add", "Mult" or ""
    QString caption{};
    MenuButton button{};
    QList<Ask> road{}; // the choices asked in front of the number ranges (and on the range screen)
    QList<BatchKindRow> batchKinds{};

    QString title{}; // the default heading; fraction operations put the operation's words in front
    RangeDefaults ranges{};
    int defaultCount = 20;
    std::optional<CountLimit> countLimit{};
    std::array<bool, 4> defaultBlanks{true, true, false, false}; // name, date, class, period
    QList<ProblemSet> problems{};                                // the first whose `when` admits the settings
    // Why settings admit no complete worksheet; nothing when they do. Runs after the common checks of
    // checkFeasibility (ranges in order, the count limit).
    std::optional<QString> (*check)(const ActivitySettings &settings) = nullptr;
    QString problemFont = QStringLiteral("Courier New");
    int nextBandRow = 3; // the canvas row the next band starts on, after a band is written
    // Numerators below this are never drawn, whatever the range screen says (it keeps what the teacher
    // typed): a zero fraction is nothing to reduce.
    int lowestDrawnNumerator = 0;
    // The steps from the worksheet the teacher set up to its easier levels, the first that applies first;
    // after them come narrower number ranges (Levels.h).
    QList<Easing> easings{};
    // The errors whose answers the wrong options of a multiple-choice sheet show, in the order they are
    // offered (MultipleChoice.h). An activity without them has no multiple-choice form.
    QList<Misconception> misconceptions{};
    // Why no problem of these settings can offer four different options; nothing when some can.
    std::optional<QString> (*choicesCheck)(const ActivitySettings &settings) = nullptr;

    const ProblemSet &problemsFor(const ActivitySettings &settings) const;
    // The screen a pass starts from and returns to: the main menu or the menu of more activities.
    Screen menu() const;
    Screen firstScreen() const;
    // Every screen of the pass, from the first to the wait screen.
    QList<Screen> sequence() const;
    bool passesThrough(Screen screen) const;
    // Every choice the pass asks, the road's and the common screens', in the order they come.
    QList<Ask> asks() const;
    const Ask *ask(const Choice &choice) const;
    QList<Ask> asksOn(Screen screen) const;
    // Whether the pass sets the field of ActivitySettings that `get` reads.
    bool asksFor(int (*get)(const ActivitySettings &)) const;
    QString buttonName() const;
};

// The rows of the catalogue, in the order of the main menu's table and then of the menu of more
// activities. Lookups give nullptr for what no row describes (activity codes 0, 4, 7, 9).
const QList<Activity> &activities();
// The row of the pass the settings make (type and family); for a family no button has, the first row of
// the type, which holds the facts of the worksheet all its rows share.
const Activity *activityFor(const ActivitySettings &settings);
const Activity *activityFor(ActivityType type, QStringView family = {});
const Activity *activityNamed(QStringView key);
// The activity whose button makes exactly this pass (type and family); nothing when no button does.
const Activity *passActivity(ActivityType type, QStringView family);
const QList<BatchKind> &batchKinds(); // sorted by name
const BatchKind *batchKind(QStringView name);
// Every choice a road of the catalogue or a common screen asks, each once.
QList<const Choice *> allChoices();
// The value of the choice kept under `key` that the settings' activity asks (one of the activity's own,
// beyond the fields of ActivitySettings, or a tick box of the common screens): what the teacher chose,
// else what the activity starts it with; 0 for a key the activity does not ask.
int choiceValue(const ActivitySettings &settings, QLatin1StringView key);

// The range screen of a code without an activity: the widest ranges, both rows.
const RangeDefaults &rangeDefaultsFor(ActivityType type);

// The choices of the nine activities, for the tests and tools that walk them.
namespace choices {
extern const Choice StripsVariant;
extern const Choice AddSubtractOperation;
extern const Choice MultiplyDivideOperation;
extern const Choice Difficulty;
extern const Choice WholeNumbers;
extern const Choice Improper;
extern const Choice WholeNumbersAndImproper;
extern const Choice ImproperQuestion;
// The forms every activity offers, and multiple choice where its row has errors to offer.
extern const Choice Levels;
extern const Choice LevelKeys;
extern const Choice AnswerForm;
} // namespace choices

} // namespace tw
