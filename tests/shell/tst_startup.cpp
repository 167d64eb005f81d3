#include "ShellFixture.h"

#include "shell/CVSplash.h"
#include "shell/SplashBack.h"
#include "support/FakeScreenInfo.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace tw;

class TestStartup : public QObject {
    Q_OBJECT

private:
    std::optional<ShellFixture> f;

    void registerSplashes()
    {
        windowChain().registerWindow(QStringLiteral("SplashBack"), [] { return new SplashBack; });
        windowChain().registerWindow(QStringLiteral("CVSplash"), [] { return new CVSplash; });
        f->registerStubs({QStringLiteral("Title")}, WindowChain::Role::Main);
    }

    static const QString colourText;
    static const QString resolutionText;

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    void displayChecks_data()
    {
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("widthPixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QStringList>("messages"); // "text|title" of each box, in order

        const QString colour = colourText + QStringLiteral("|Tallyworks");
        QTest::newRow("256 colours") << 8 << 1024 << 96.0 << QStringList{colour};
        QTest::newRow("16 colours") << 4 << 1024 << 96.0 << QStringList{};
        QTest::newRow("65536 colours") << 16 << 1024 << 96.0 << QStringList{};
        QTest::newRow("true colour") << 32 << 1024 << 96.0 << QStringList{};
        QTest::newRow("640 wide") << 24 << 640 << 96.0
                                  << QStringList{resolutionText + QStringLiteral("|9600")};
        QTest::newRow("800 wide") << 24 << 800 << 96.0 << QStringList{};
        QTest::newRow("799 wide") << 24 << 799 << 96.0
                                  << QStringList{resolutionText + QStringLiteral("|11985")};
        QTest::newRow("1000 wide at 120 dpi") << 24 << 1000 << 120.0 << QStringList{};
        QTest::newRow("both, colour first")
            << 8 << 640 << 96.0 << QStringList{colour, resolutionText + QStringLiteral("|9600")};
    }

    void displayChecks()
    {
        QFETCH(int, bitsPerPixel);
        QFETCH(int, widthPixels);
        QFETCH(double, dpi);
        QFETCH(QStringList, messages);

        const FakeScreenInfo screen({widthPixels, 600}, bitsPerPixel, dpi);
        SplashBack::checkDisplay(screen, f->dialogs);

        QStringList shown;
        for (const auto &message : f->dialogs.messages()) {
            QCOMPARE(message.buttons, Dialogs::Buttons::Ok);
            shown << message.text + QLatin1Char('|') + message.title;
        }
        QCOMPARE(shown, messages);
    }

    // The backdrop checks the display before it is first shown, then its first tick brings the splash.
    void backdropChecksThenShowsSplash()
    {
        registerSplashes();
        f->screen = FakeScreenInfo({640, 480}, 8, 96.0);
        bool visibleDuringCheck = true;
        f->dialogs.onRequest([&](const ScriptedDialogs::Request &) {
            const QWidget *back = windowChain().window(QStringLiteral("SplashBack"));
            visibleDuringCheck = back && back->isVisible();
        });

        QWidget *back = windowChain().show(QStringLiteral("SplashBack"));
        QVERIFY(back);
        QCOMPARE(f->dialogs.messages().size(), 2);
        QVERIFY(!visibleDuringCheck);
        QVERIFY(!back->isEnabled());
        QTRY_VERIFY(windowChain().isShowing(QStringLiteral("CVSplash")));
        QVERIFY(windowChain().isShowing(QStringLiteral("SplashBack")));
    }

    void splashEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("key") << QStringLiteral("key");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("timer") << QStringLiteral("timer");
    }

    void splashEnds()
    {
        QFETCH(QString, how);
        registerSplashes();
        windowChain().show(QStringLiteral("SplashBack"));
        QTRY_VERIFY(windowChain().isShowing(QStringLiteral("CVSplash")));
        QWidget *splash = windowChain().window(QStringLiteral("CVSplash"));

        if (how == QLatin1String("key")) {
            QTest::keyClick(splash, Qt::Key_Space);
            QVERIFY(windowChain().isShowing(QStringLiteral("Title")));
        } else if (how == QLatin1String("click")) {
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(10, 10));
            QVERIFY(windowChain().isShowing(QStringLiteral("Title")));
        } else {
            // The splash waits 2.5 seconds for nothing else; the test reads the wait and ends it at once.
            auto *timer = splash->findChild<QTimer *>(QStringLiteral("SplashTimer"));
            QVERIFY(timer && timer->isActive() && timer->isSingleShot());
            QCOMPARE(timer->interval(), 2500);
            QTest::qWait(20);
            QVERIFY(!windowChain().isShowing(QStringLiteral("Title")));
            timer->start(0);
            QTRY_VERIFY(windowChain().isShowing(QStringLiteral("Title")));
        }
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
        QCOMPARE(f->createdStubs,
                 QStringList{QStringLiteral("Title")}); // a second key press opens no second menu
        QCOMPARE(f->quitCount, 0);
    }

    // Without a display, or with one that cannot be reached, the programs say so plainly and end: no
    // abort with a hint to reinstall, and no word about a runtime folder when there is no login session.
    void noDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display"); // empty: none
        QTest::addColumn<int>("status");
        QTest::newRow("no display") << QStringLiteral(TW_PROGRAM_EXE) << QStringList{} << "" << 1;
        QTest::newRow("a display that cannot be reached")
            << QStringLiteral(TW_PROGRAM_EXE) << QStringList{} << ":97" << 1;
        QTest::newRow("the batch tool's preview")
            << QStringLiteral(TW_BATCH_EXE) << QStringList{"--activity", "gcf", "--show"} << ":97" << 1;
    }

    void noDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(int, status);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QLatin1String(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("TMPDIR"), f->path(QStringLiteral("tmp")));
        QDir(f->folder.path()).mkdir(QStringLiteral("tmp"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        QVERIFY2(said.contains(QStringLiteral("and none was found")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("xvfb-run -a")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Reinstalling")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("qt.qpa")), qPrintable(said));
    }

    // The batch tool run from a service or su, without a login session: its runtime folder is made quietly.
    void batchToolWithoutLoginSession()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), f->path(QStringLiteral("tmp")));
        QDir(f->folder.path()).mkdir(QStringLiteral("tmp"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TW_BATCH_EXE),
                      {QStringLiteral("--activity"), QStringLiteral("gcf"), QStringLiteral("--count"),
                       QStringLiteral("5"), QStringLiteral("--out"), f->path(QStringLiteral("s.rtf"))});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
        const QFileInfo runtime(
            f->path(QStringLiteral("tmp/runtime-") + qEnvironmentVariable("USER", "root")));
        QVERIFY(runtime.isDir());
        QCOMPARE(runtime.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
    }

    void splashGeometry()
    {
        f->screen = FakeScreenInfo({1024, 768}, 24, 96.0);
        CVSplash splash;
        QCOMPARE(splash.size(), QSize(512, 332)); // 7680 x 4980 twips
        QCOMPARE(splash.pos(), QPoint((1024 - 512) / 2, (768 - 332) / 2));
    }
};

const QString TestStartup::colourText = QStringLiteral(
    "This program will run best at a 16-bit color depth or higher. Although it will run at your current "
    "resolution, it is recommended that you change your display settings for the best quality.");
const QString TestStartup::resolutionText =
    QStringLiteral("This program was made to run best at 800x600 resolution or higher. Please be aware that "
                   "running it in the current resolution may cause unexpected errors.");

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
