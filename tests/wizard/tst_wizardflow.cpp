// The wizard's roads: every button's screens forward to the wait screen and back to the main menu.

#include "generation/Activities.h"
#include "wizard/WizardFlow.h"

#include <QMap>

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
        QTest::addColumn<QStringList>("screens"); // empty: the catalogue's road, checked for its moves

        // The roads of the nine buttons of the main menu.
        // Every pass may make levels; those with errors to offer, multiple choice.
        const QStringList tail{"ChooseLevels",  "ChooseMinMax", "ChooseHowMany",
                               "ChooseHeading", "GetBlanks",    "PleaseWait"};
        const QStringList choices = QStringList{"ChooseAnswerForm"} + tail;
        const QMap<QString, QStringList> known{
            {"strips", QStringList{"ChooseFillStrips"} + tail},
            {"reducing", choices},
            {"addition-subtraction",
             QStringList{"ChooseSkill", "ChooseSkill1Options1", "ChooseWholeOptions"} + choices},
            {"multiplication-division", QStringList{"ChooseSkill2", "ChooseWholeOptions"} + choices},
            {"compare", QStringList{"ChooseSkill1Options1", "ChooseWholeOptions"} + tail},
            {"matching", QStringList{"ChooseWholeOptions"} + tail},
            {"fill-in", QStringList{"ChooseWholeOptions"} + tail},
            {"gcf", tail},
            {"lcm", tail},
        };
        for (const QString &key : known.keys())
            QVERIFY2(activityNamed(key), qPrintable(key));
        for (const Activity &activity : activities())
            QTest::newRow(qPrintable(activity.key))
                << activity.type << activity.family << known.value(activity.key);
    }

    // The button's table, the forward steps and the back rules must tell the same road: forward from the
    // first screen reaches PleaseWait through exactly these screens, and back from each screen returns to
    // the one before it, from the first to the menu the pass started from.
    void everyButtonHasItsPass()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QString, family);
        QFETCH(QStringList, screens);

        const ActivitySettings settings = settingsFor(activity, family);
        const QList<Screen> sequence = WizardFlow::sequence(activity, family);
        // A pass ends on the menu its button stands on.
        const QString menuName = passActivity(activity, family)->button.place
                                     ? QStringLiteral("Title")
                                     : QStringLiteral("MoreActivities");
        if (screens.isEmpty())
            screens = names(sequence);
        QCOMPARE(names(sequence), screens);
        QStringList forward{names({sequence.first()})};
        for (std::optional<Screen> at = sequence.first(); (at = WizardFlow::next(*at, settings));)
            forward << WizardFlow::windowName(*at);
        QCOMPARE(forward, screens);

        for (qsizetype i = 0; i + 1 < sequence.size(); ++i) {
            const std::optional<Screen> back = WizardFlow::back(sequence[i], settings);
            QVERIFY2(back, qPrintable(screens[i]));
            QCOMPARE(WizardFlow::windowName(*back), i == 0 ? menuName : screens[i - 1]);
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
