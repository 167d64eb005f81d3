// The wizard's roads: every button's screens forward to the wait screen and back to the main menu.

#include "wizard/WizardFlow.h"

#include <QTest>

using namespace tw;

namespace {

QStringList names(const QList<Screen> &screens)
{
    QStringList result;
    for (Screen screen : screens)
        result << WizardFlow::windowName(screen);
    return result;
}

ActivitySettings settingsFor(ActivityType activity, const QString &family)
{
    ActivitySettings settings;
    settings.startPass(activity, family);
    return settings;
}

} // namespace

class TestWizardFlow : public QObject {
    Q_OBJECT

private slots:
    void everyButtonHasItsPass_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("screens");

        const QStringList tail{"ChooseMinMax", "ChooseHowMany", "ChooseHeading", "GetBlanks", "PleaseWait"};
        QTest::newRow("Fraction Strips Worksheets")
            << ActivityType::FractionStrips << "" << QStringList{"ChooseFillStrips"} + tail;
        QTest::newRow("Reducing Fractions") << ActivityType::ReducingFractions << "" << tail;
        QTest::newRow("Addition/Subtraction Skills")
            << ActivityType::FractionOperations << "Add"
            << QStringList{"ChooseSkill", "ChooseSkill1Options1", "ChooseWholeOptions"} + tail;
        QTest::newRow("Multiplication/Division Skills")
            << ActivityType::FractionOperations << "Mult"
            << QStringList{"ChooseSkill2", "ChooseWholeOptions"} + tail;
        QTest::newRow("Greater/Less Than")
            << ActivityType::GreaterLessThan << ""
            << QStringList{"ChooseSkill1Options1", "ChooseWholeOptions"} + tail;
        QTest::newRow("Value-Matching")
            << ActivityType::ValueMatching << "" << QStringList{"ChooseWholeOptions"} + tail;
        QTest::newRow("Fraction Fill- In")
            << ActivityType::FractionFillIn << "" << QStringList{"ChooseWholeOptions"} + tail;
        QTest::newRow("GCF Worksheet") << ActivityType::GreatestCommonFactor << "" << tail;
        QTest::newRow("LCM Worksheet") << ActivityType::LeastCommonMultiple << "" << tail;
    }

    // The button's table, the forward steps and the back rules must tell the same road: forward from the
    // first screen reaches PleaseWait through exactly these screens, and back from each screen returns to
    // the one before it, from the first to the main menu.
    void everyButtonHasItsPass()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QString, family);
        QFETCH(QStringList, screens);

        QCOMPARE(names(WizardFlow::sequence(activity, family)), screens);

        const ActivitySettings settings = settingsFor(activity, family);
        const QList<Screen> sequence = WizardFlow::sequence(activity, family);
        QStringList forward{names({sequence.first()})};
        for (std::optional<Screen> at = sequence.first(); (at = WizardFlow::next(*at, settings));)
            forward << WizardFlow::windowName(*at);
        QCOMPARE(forward, screens);

        for (qsizetype i = 0; i + 1 < sequence.size(); ++i) {
            const std::optional<Screen> back = WizardFlow::back(sequence[i], settings);
            QVERIFY2(back, qPrintable(screens[i]));
            QCOMPARE(WizardFlow::windowName(*back), i == 0 ? QStringLiteral("Title") : screens[i - 1]);
        }
        QVERIFY(!WizardFlow::back(Screen::PleaseWait, settings));
    }

    // Codes without a button (0, 4, 7, 9) have no road, and GetBlanks starts no composition for them; a
    // family without its activity makes no skills pass either.
    void passesThatNoButtonMakes()
    {
        for (int code : {0, 4, 7, 9}) {
            const auto activity = static_cast<ActivityType>(code);
            QVERIFY(WizardFlow::sequence(activity, {}).isEmpty());
            QVERIFY(!WizardFlow::next(Screen::GetBlanks, settingsFor(activity, {})));
        }
        QVERIFY(WizardFlow::sequence(ActivityType::ReducingFractions, u"Add").isEmpty());
        QVERIFY(WizardFlow::sequence(ActivityType::FractionOperations, u"").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWizardFlow)
#include "tst_wizardflow.moc"
