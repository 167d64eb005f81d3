#include "platform/Dialogs.h"
#include "platform/Paper.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

using namespace tw;

Q_DECLARE_METATYPE(tw::Paper)
Q_DECLARE_METATYPE(std::optional<tw::Paper>)

namespace {

// Sets the locale variables for the life of the object, then puts them back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const QByteArray &all, const QByteArray &paper, const QByteArray &lang)
    {
        set("LC_ALL", all);
        set("LC_PAPER", paper);
        set("LANG", lang);
    }
    ~LocaleEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    void set(const char *name, const QByteArray &value)
    {
        m_saved.emplace_back(name,
                             qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace

class TestPaper : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<Paper>>("paper");
        QTest::newRow("a4") << "a4" << std::optional(Paper::A4);
        QTest::newRow("A4") << "A4" << std::optional(Paper::A4);
        QTest::newRow("letter") << "letter" << std::optional(Paper::Letter);
        QTest::newRow("Letter") << "Letter" << std::optional(Paper::Letter);
        QTest::newRow("legal") << "legal" << std::optional<Paper>();
        QTest::newRow("empty") << "" << std::optional<Paper>();
        QTest::newRow("a4 with a blank") << "a4 " << std::optional<Paper>();
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<Paper>, paper);
        QCOMPARE(paperNamed(name), paper);
    }

    void sizes_data()
    {
        QTest::addColumn<QPageSize>("size");
        QTest::addColumn<std::optional<Paper>>("paper");
        QTest::newRow("A4") << QPageSize(QPageSize::A4) << std::optional(Paper::A4);
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << std::optional(Paper::Letter);
        QTest::newRow("A4 given across")
            << QPageSize(QSizeF(297, 210), QPageSize::Millimeter) << std::optional(Paper::A4);
        QTest::newRow("Letter in whole millimetres")
            << QPageSize(QSizeF(216, 279), QPageSize::Millimeter) << std::optional(Paper::Letter);
        QTest::newRow("Legal") << QPageSize(QPageSize::Legal) << std::optional<Paper>();
        QTest::newRow("A5") << QPageSize(QPageSize::A5) << std::optional<Paper>();
        QTest::newRow("none") << QPageSize() << std::optional<Paper>();
    }
    void sizes()
    {
        QFETCH(QPageSize, size);
        QFETCH(std::optional<Paper>, paper);
        QCOMPARE(paperOfSize(size), paper);
        if (paper)
            QCOMPARE(paperOfSize(pageSizeOf(*paper)), paper);
    }

    // Locales that are not installed still get their country's paper.
    void localeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Paper>("paper");
        QTest::newRow("United States") << "en_US.UTF-8" << Paper::Letter;
        QTest::newRow("Canada, French") << "fr_CA" << Paper::Letter;
        QTest::newRow("Mexico") << "es_MX.utf8" << Paper::Letter;
        QTest::newRow("Philippines") << "fil_PH" << Paper::Letter;
        QTest::newRow("Britain") << "en_GB.UTF-8" << Paper::A4;
        QTest::newRow("Germany with modifier") << "de_DE.UTF-8@euro" << Paper::A4;
        QTest::newRow("India") << "hi_IN" << Paper::A4;
        QTest::newRow("C") << "C.UTF-8" << Paper::A4;
        QTest::newRow("no territory") << "en" << Paper::A4;
        QTest::newRow("nothing set") << "" << Paper::A4;
    }
    void localeNames()
    {
        QFETCH(QString, name);
        QFETCH(Paper, paper);
        QCOMPARE(paperOfLocaleName(name), paper);
    }

    // LC_ALL before LC_PAPER before LANG, installed or not; the C locale's paper is A4.
    void localePaperFollowsTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<QByteArray>("paper");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<Paper>("expected");
        QTest::newRow("LANG American")
            << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << Paper::Letter;
        QTest::newRow("LANG German") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8")
                                     << Paper::A4;
        QTest::newRow("LC_PAPER wins over LANG")
            << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray("en_GB.UTF-8") << Paper::Letter;
        QTest::newRow("LC_ALL wins over LC_PAPER")
            << QByteArray("en_GB.UTF-8") << QByteArray("en_US.UTF-8") << QByteArray() << Paper::A4;
        QTest::newRow("C locale") << QByteArray("C.UTF-8") << QByteArray() << QByteArray() << Paper::A4;
    }
    void localePaperFollowsTheEnvironment()
    {
        QFETCH(QByteArray, all);
        QFETCH(QByteArray, paper);
        QFETCH(QByteArray, lang);
        QFETCH(Paper, expected);
        const LocaleEnvironment environment(all, paper, lang);
        QCOMPARE(localePaper(), expected);
    }

    // The print dialog starts on the paper it is asked for and offers no page range, not even once another
    // printer is chosen: worksheets print whole.
    void printDialogOffersNoPageRange()
    {
        bool looked = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            looked = true;
            const auto checkRanges = [dialog] {
                for (const char *name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"}) {
                    if (const QWidget *control = dialog->findChild<QWidget *>(QLatin1String(name)))
                        QVERIFY2(!control->isEnabled(), name);
                }
                QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("printRange")));
            };
            checkRanges();
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
                printers && printers->count() > 1) {
                printers->setCurrentIndex((printers->currentIndex() + 1) % printers->count());
                checkRanges();
            }
            if (dialog->printer()->outputFormat() == QPrinter::NativeFormat &&
                paperOfSize(dialog->printer()->pageLayout().pageSize()))
                QCOMPARE(paperOfSize(dialog->printer()->pageLayout().pageSize()), std::optional(Paper::A4));
            dialog->reject();
        });
        QtDialogs dialogs;
        const std::optional<Dialogs::PrintChoice> choice =
            dialogs.choosePrinter(nullptr, {true, 1, Paper::A4});
        QVERIFY(looked);
        QVERIFY(!choice);
    }
};

QTEST_MAIN(TestPaper)
#include "tst_paper.moc"
