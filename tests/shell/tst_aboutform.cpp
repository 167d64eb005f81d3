#include "ShellFixture.h"

#include "shell/AboutForm.h"

#include <QLabel>
#include <QPushButton>

#include <optional>

using namespace tw;

class TestAboutForm : public QObject {
    Q_OBJECT

private:
    std::optional<ShellFixture> f;

    AboutForm *open()
    {
        windowChain().registerWindow(QStringLiteral("AboutForm"), [] { return new AboutForm; });
        return qobject_cast<AboutForm *>(windowChain().show(QStringLiteral("AboutForm")));
    }

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    void window()
    {
        AboutForm *about = open();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tallyworks--Fractions"));
        QCOMPARE(about->size(), QSize(472, 425)); // 7080 x 6375 twips
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QCOMPARE(about->pos(), QPoint((1024 - 472) / 2, (768 - 425) / 2));
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(about->palette().color(QPalette::Window), QColor(128, 128, 255)); // 16744576
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("title") << "TitleLabel"
                               << "Tallyworks" << 32.25 << QColor(Qt::yellow);
        QTest::newRow("subtitle") << "SubtitleLabel"
                                  << "-Fractions-" << 18.0 << QColor(Qt::yellow);
        QTest::newRow("link caption")
            << "LinkCaption"
            << "For other great educational products, visit:" << 14.25 << QColor(Qt::black);
        QTest::newRow("version") << "VersionLabel"
                                 << "Version 1.61" << 12.0 << QColor(Qt::red);
    }

    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, points);
        QFETCH(QColor, colour);
        AboutForm *about = open();
        QVERIFY(about);
        auto *label = about->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().pointSizeF(), points);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        // Nothing is cut off: the text fits its label and the label lies inside the window.
        QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());
        QVERIFY(about->rect().contains(label->geometry()));
    }

    void link_data()
    {
        QTest::addColumn<SystemShell::OpenResult>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("opened") << SystemShell::OpenResult::Opened << QStringList{};
        QTest::newRow("no browser")
            << SystemShell::OpenResult::NotFound
            << QStringList{QStringLiteral("No web browser was found on this computer to show the manual. The "
                                          "manual is the file\n%1|Tallyworks")};
        QTest::newRow("manual missing")
            << SystemShell::OpenResult::Failed
            << QStringList{
                   QStringLiteral("The manual could not be opened. It should be the file\n%1\n\nIf it is "
                                  "missing, please re-install the program.|Tallyworks")};
    }

    // The link opens the manual of the program folder, by the mouse and by the keyboard.
    void link()
    {
        QFETCH(SystemShell::OpenResult, result);
        QFETCH(QStringList, messages);
        AboutForm *about = open();
        QVERIFY(about);
        auto *link = about->findChild<QLabel *>(QStringLiteral("LinkLabel"));
        QVERIFY(link);
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(AboutForm::manualPath(), f->path(QStringLiteral("manual.html")));

        f->shell.answerNext(result);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(f->shell.requests().size(), 1);
        QVERIFY(!f->shell.requests()[0].isUrl);
        QCOMPARE(f->shell.requests()[0].target, AboutForm::manualPath());
        QVERIFY(link->focusPolicy() & Qt::TabFocus);
        link->setFocus();
        f->shell.answerNext(SystemShell::OpenResult::Opened);
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(f->shell.requests().size(), 2);
        QCOMPARE(f->shell.requests()[1].target, AboutForm::manualPath());
        QStringList shown;
        for (const auto &message : f->dialogs.messages())
            shown << message.text + QLatin1Char('|') + message.title;
        for (QString &message : messages)
            message = message.arg(AboutForm::manualPath()); // "%1": the manual's place
        QCOMPARE(shown, messages);
        QVERIFY(windowChain().isShowing(QStringLiteral("AboutForm")));
    }

    void closes_data()
    {
        QTest::addColumn<bool>("byOk");
        QTest::newRow("OK") << true;
        QTest::newRow("another window becomes active") << false;
    }

    void closes()
    {
        QFETCH(bool, byOk);
        f->registerStubs({QStringLiteral("QuizForm")}, WindowChain::Role::Main);
        QWidget *worksheet = windowChain().show(QStringLiteral("QuizForm"));
        AboutForm *about = open();
        QVERIFY(about);
        QTRY_COMPARE(QGuiApplication::focusWindow(), about->windowHandle());
        if (byOk) {
            auto *ok = about->findChild<QPushButton *>(QStringLiteral("OkButton"));
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QCOMPARE(ok->font().pointSizeF(), 14.25);
            ok->click();
        } else {
            worksheet->activateWindow();
        }
        QTRY_COMPARE(windowChain().openWindows(), QStringList{QStringLiteral("QuizForm")});
    }
};

QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"
