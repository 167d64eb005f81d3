#pragma once

// The ranges the fill-in and value-matching worksheets are read back with: both draw their pairs the same
// way, so the same settings stress both.

#include "generation/ActivitySettings.h"

#include <QTest>

#include <cstdint>

namespace tw::test {

inline void addPairSheetColumns()
{
    QTest::addColumn<int>("numeratorMin");
    QTest::addColumn<int>("numeratorMax");
    QTest::addColumn<int>("denominatorMin");
    QTest::addColumn<int>("denominatorMax");
    QTest::addColumn<bool>("wholeNumbers");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sheets");
}

// The rows both worksheets are read back with; `problems` names what the worksheet calls a problem.
inline void addPairSheetRows(const char *problems)
{
    QTest::addRow("wizard defaults, 25 %s", problems) << 1 << 20 << 1 << 20 << false << 25 << 120;
    QTest::newRow("whole numbers") << 1 << 20 << 1 << 20 << true << 25 << 80;
    QTest::newRow("numerators from 0") << 0 << 20 << 1 << 20 << false << 25 << 80;
    QTest::newRow("the widest ranges") << 0 << 100 << 1 << 100 << true << 25 << 80;
    QTest::newRow("lowest numerator 3") << 3 << 40 << 2 << 60 << false << 25 << 40;
}

// The current row's ranges, whole numbers and count on the settings.
inline void applyPairSheetRow(ActivitySettings &settings)
{
    QFETCH(int, numeratorMin);
    QFETCH(int, numeratorMax);
    QFETCH(int, denominatorMin);
    QFETCH(int, denominatorMax);
    QFETCH(bool, wholeNumbers);
    QFETCH(int, count);
    settings.numeratorMin = numeratorMin;
    settings.numeratorMax = numeratorMax;
    settings.denominatorMin = denominatorMin;
    settings.denominatorMax = std::int16_t(denominatorMax);
    settings.includeWholeNumbers = wholeNumbers;
    settings.questionCount = std::int16_t(count);
}

} // namespace tw::test
