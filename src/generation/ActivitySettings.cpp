#include "ActivitySettings.h"

namespace tw {

void ActivitySettings::startPass(ActivityType type, const QString &family)
{
    activityType = type;
    operationFamily = family;
    operation = NoOperation;
    bothOperations = false;
    sameDenominators = false;
    includeImproper = false;
}

ActivitySettings &activitySettings()
{
    static ActivitySettings settings;
    return settings;
}

AppSettings &appSettings()
{
    static AppSettings settings;
    return settings;
}

QString &savedWorksheetPath()
{
    static QString path;
    return path;
}

QString defaultHeading(const ActivitySettings &settings)
{
    QString prefix;
    switch (settings.operation) {
    case Add:
        prefix = QStringLiteral("Adding Fractions ");
        break;
    case Subtract:
        prefix = QStringLiteral("Subtracting Fractions ");
        break;
    case Multiply:
        prefix = QStringLiteral("Multiplying Fractions  ");
        break;
    case Divide:
        prefix = QStringLiteral("Dividing Fractions ");
        break;
    default:
        break;
    }
    if (settings.bothOperations)
        prefix = QStringLiteral("Fractions ");

    switch (settings.activityType) {
    case ActivityType::FractionStrips:
        return prefix + QStringLiteral("Fraction Strips Worksheet");
    case ActivityType::ReducingFractions:
        return prefix + QStringLiteral("Fraction Reducing Worksheet");
    case ActivityType::FractionOperations:
        return prefix + QStringLiteral("Quiz Worksheet");
    case ActivityType::GreaterLessThan:
        return prefix + QStringLiteral("Greater Than/Less Than Worksheet");
    case ActivityType::ValueMatching:
        return prefix + QStringLiteral("Value-Matching Worksheet");
    case ActivityType::FractionFillIn:
        return prefix + QStringLiteral("Fraction Fill-In Worksheet");
    case ActivityType::GreatestCommonFactor:
        return prefix + QStringLiteral("Greatest Common Factor Worksheet");
    case ActivityType::LeastCommonMultiple:
        return prefix + QStringLiteral("Least Common Multiple Worksheet");
    case ActivityType::None:
        break;
    }
    return prefix;
}

QString directionsText(const ActivitySettings &settings)
{
    switch (settings.activityType) {
    case ActivityType::FractionStrips:
        return settings.studentsColorStrips
                   ? QStringLiteral(
                         "Directions: Fill in each fraction strip so it matches the fraction to its left.")
                   : QStringLiteral(
                         "Directions: Write the fraction represented by each fraction strip below.");
    case ActivityType::ReducingFractions:
        return QStringLiteral("Directions: Reduce each fraction to its lowest form.");
    case ActivityType::FractionOperations:
        return QStringLiteral(
            "Directions: Try to solve each problem below and give the answer in its lowest form.");
    case ActivityType::GreaterLessThan:
        return QStringLiteral(
            "Directions: For each fraction pair, decide whether the first is greater than (>), "
            "less than (<) or equal to (=) the other.");
    case ActivityType::ValueMatching:
        return QStringLiteral("Directions: Match the fractions that have an equal value.");
    case ActivityType::FractionFillIn:
        return QStringLiteral("Directions: Fill in the missing number in each fraction pair.");
    case ActivityType::GreatestCommonFactor:
        return QStringLiteral("Directions: Find the greatest common factor of each number pair below.");
    case ActivityType::LeastCommonMultiple:
        return QStringLiteral("Directions: Find the least common multiple of each number pair below.");
    case ActivityType::None:
        break;
    }
    return {};
}

} // namespace tw
