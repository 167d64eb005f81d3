#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>

namespace tw {

// Activity kinds. The codes are stored and compared as numbers; 4, 7 and 9 are not in use.
enum class ActivityType : std::int16_t {
    None = 0,
    FractionStrips = 1,
    ReducingFractions = 2,
    FractionOperations = 3,
    GreaterLessThan = 5,
    ValueMatching = 6,
    FractionFillIn = 8,
    GreatestCommonFactor = 10,
    LeastCommonMultiple = 11,
};

// Operation codes of the fraction-operations activity.
enum Operation : std::int16_t {
    NoOperation = 0,
    Add = 1,
    Subtract = 2,
    Multiply = 3,
    Divide = 4,
    BothOperations = 5,
};

// The teacher's choices for the worksheet being made, from the main menu through the wizard to the
// generators. The program keeps exactly one (activitySettings()); tests and the batch tool make their own.
struct ActivitySettings {
    ActivityType activityType = ActivityType::None;
    QString operationFamily; // "Add", "Mult", "Saved" or ""
    std::int16_t operation = NoOperation;
    std::array<bool, 5> enabledOperations{}; // indexed 1 to 4 by operation code; 0 is unused
    bool bothOperations = false;
    double numeratorMin = 0;
    double numeratorMax = 0;
    double denominatorMin = 0;
    std::int16_t denominatorMax = 0;
    QString heading;
    std::int16_t questionCount = 0;
    bool includeImproper = false;
    bool includeWholeNumbers = false;
    bool studentsColorStrips = false;
    bool sameDenominators = false;
    bool blankName = false;
    bool blankDate = false;
    bool blankClass = false;
    bool blankPeriod = false;
    // The choices of activities beyond the fields above, by the key of their choice (Activities.h); a
    // choice not in here is at its start value.
    QMap<QString, int> choices;

    // What an activity button does besides choosing the activity: the choices a pass may leave unset
    // go back to their start values, so nothing of an earlier worksheet leaks into this one.
    void startPass(ActivityType type, const QString &family = {});
    // What an operation screen stores: the one operation chosen, or both of the family.
    void chooseOperations(const QList<Operation> &operations);
};

// The option that outlives a run: the automatic clip art of every new worksheet's heading.
struct AppSettings {
    bool autoClipartEnabled = false;
    QString autoClipartPath;
};

// The process-wide records of the program.
ActivitySettings &activitySettings();
AppSettings &appSettings();
// Full path of the worksheet file the worksheet window shows when operationFamily is "Saved"; written by
// the main menu's Open Saved Worksheet and by the worksheet window's Open File.
QString &savedWorksheetPath();

// The heading a worksheet gets unless the teacher types another: the activity's title (Activities.h), for
// fraction operations preceded by the operation words.
QString defaultHeading(const ActivitySettings &settings);

// The directions line of an activity's worksheet (Activities.h); empty for codes without an activity.
QString directionsText(const ActivitySettings &settings);

} // namespace tw
