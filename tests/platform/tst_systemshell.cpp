#include "ExternalPrograms.h"

#include "platform/SystemShell.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

// XdgSystemShell against stand-ins for xdg-mime and xdg-open that write down how they were called.
class TestSystemShell : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // xdg-mime that names `handler` (or nothing) and logs its arguments; xdg-open that logs its arguments.
    XdgSystemShell shellWith(const QByteArray &handler)
    {
        const QString mime = script(QStringLiteral("xdg-mime"),
                                    "printf '%s\\n' \"$@\" >> '" + dir.filePath("mime.log").toUtf8() + "'\n" +
                                        (handler.isEmpty() ? QByteArray() : "echo " + handler + "\n"));
        const QString open =
            script(QStringLiteral("xdg-open"),
                   "printf '%s\\n' \"$@\" > '" + dir.filePath("open.tmp").toUtf8() + "'\nmv '" +
                       dir.filePath("open.tmp").toUtf8() + "' '" + dir.filePath("open.log").toUtf8() + "'\n");
        return XdgSystemShell(mime, open);
    }

    QByteArray log(const QString &name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
    }

    // The file name reaches the program as one argument, never through a shell.
    void documentWithAnAssociatedProgram()
    {
        XdgSystemShell shell = shellWith("libreoffice-writer.desktop");
        const QString document = dir.filePath(QStringLiteral("Quiz 1; $(touch hacked) 'x'.rtf"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 }");
        file.close();

        QCOMPARE(shell.openDocument(document), SystemShell::OpenResult::Opened);
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("open.log"))));
        QCOMPARE(log(QStringLiteral("open.log")), document.toUtf8() + '\n');
        QVERIFY(log(QStringLiteral("mime.log")).startsWith("query\ndefault\napplication/rtf\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("hacked"))));
    }

    void noAssociatedProgram()
    {
        XdgSystemShell shell = shellWith({});
        const QString document = dir.filePath(QStringLiteral("sheet.rtf"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(shell.openDocument(document), SystemShell::OpenResult::NotFound);
        QCOMPARE(shell.openUrl(QUrl(QStringLiteral("https://example.org/tallyworks"))),
                 SystemShell::OpenResult::NotFound);
        QTest::qWait(50);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("open.log"))));
    }

    void webAddress()
    {
        XdgSystemShell shell = shellWith("firefox-esr.desktop");
        QCOMPARE(shell.openUrl(QUrl(QStringLiteral("https://example.org/tallyworks"))),
                 SystemShell::OpenResult::Opened);
        QCOMPARE(log(QStringLiteral("mime.log")), QByteArray("query\ndefault\nx-scheme-handler/https\n"));
        QTRY_COMPARE(log(QStringLiteral("open.log")), QByteArray("https://example.org/tallyworks\n"));
    }

    // xdg-open that fails to start the program says so by its exit status; one that runs the program in
    // the foreground (desktops without a launcher) is not waited for.
    void startFailureIsTold_data()
    {
        QTest::addColumn<QByteArray>("xdgOpen");
        QTest::addColumn<SystemShell::OpenResult>("result");
        QTest::newRow("started") << QByteArray("exit 0\n") << SystemShell::OpenResult::Opened;
        QTest::newRow("could not start") << QByteArray("exit 4\n") << SystemShell::OpenResult::Failed;
        QTest::newRow("killed") << QByteArray("kill -9 $$\n") << SystemShell::OpenResult::Failed;
        QTest::newRow("runs the program")
            << QByteArray("exec >/dev/null 2>&1\nsleep 3\n") << SystemShell::OpenResult::Opened;
    }

    void startFailureIsTold()
    {
        QFETCH(QByteArray, xdgOpen);
        QFETCH(SystemShell::OpenResult, result);
        const QString mime = script(QStringLiteral("xdg-mime"), "echo writer.desktop\n");
        XdgSystemShell shell(mime, script(QStringLiteral("xdg-open"), xdgOpen));
        const QString document = dir.filePath(QStringLiteral("sheet.rtf"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(shell.openDocument(document), result);
    }

    // The desktop's own choice for RTF files may be this program (its package registers it for them):
    // then the next program associated with the type opens the document, started from its desktop entry
    // with the file as one argument; without another, NotFound. The real xdg-mime answers, from desktop
    // entries and association files in folders of the test's own.
    void neverHandsADocumentToThisProgram_data()
    {
        QTest::addColumn<QByteArray>("defaults");   // mimeapps.list's [Default Applications] line, if any
        QTest::addColumn<QByteArray>("cache");      // mimeinfo.cache's application/rtf line
        QTest::addColumn<QStringList>("installed"); // desktop entries beside ours
        QTest::addColumn<QString>("started");       // the entry that opens the document; empty: none
        QTest::newRow("this program is the default")
            << QByteArray("application/rtf=org.example.tallyworks.desktop;")
            << QByteArray("application/rtf=org.example.tallyworks.desktop;writer.desktop;")
            << QStringList{"writer.desktop"} << "writer.desktop";
        // Calligra Words sorts after this program in the cache, which a desktop without defaults follows.
        QTest::newRow("this program first in the cache")
            << QByteArray()
            << QByteArray("application/rtf=org.example.tallyworks.desktop;calligrawords.desktop;")
            << QStringList{"calligrawords.desktop"} << "calligrawords.desktop";
        QTest::newRow("an entry of the teacher's own that starts tallyworks")
            << QByteArray("application/rtf=my-tallyworks.desktop;")
            << QByteArray("application/rtf=my-tallyworks.desktop;writer.desktop;")
            << QStringList{"my-tallyworks.desktop", "writer.desktop"} << "writer.desktop";
        QTest::newRow("no other program")
            << QByteArray("application/rtf=org.example.tallyworks.desktop;")
            << QByteArray("application/rtf=org.example.tallyworks.desktop;") << QStringList{} << "";
        QTest::newRow("the other program cannot run")
            << QByteArray("application/rtf=org.example.tallyworks.desktop;")
            << QByteArray("application/rtf=org.example.tallyworks.desktop;broken.desktop;")
            << QStringList{"broken.desktop"} << "";
    }
    void neverHandsADocumentToThisProgram()
    {
        QFETCH(QByteArray, defaults);
        QFETCH(QByteArray, cache);
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            TW_SKIP_WITHOUT("xdg-mime (xdg-utils) answers which program the desktop chooses");
        QTemporaryDir home;
        const QString applications = home.filePath(QStringLiteral("data/applications"));
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config"))));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // Programs that write down how they were started.
        const auto program = [&](const QString &name) {
            const QString path = home.filePath(QStringLiteral("bin/") + name);
            write(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" +
                            home.filePath(QStringLiteral("started.tmp")).toUtf8() + "'\nmv '" +
                            home.filePath(QStringLiteral("started.tmp")).toUtf8() + "' '" +
                            home.filePath(QStringLiteral("started.log")).toUtf8() + "'\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return path;
        };
        const auto entry = [&](const QString &id, const QByteArray &exec) {
            write(applications + QLatin1Char('/') + id,
                  "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" + exec +
                      "\nMimeType=application/rtf;text/rtf;\n");
        };
        entry(QStringLiteral("org.example.tallyworks.desktop"), "tallyworks %F");
        program(QStringLiteral("tallyworks"));
        for (const QString &id : installed) {
            if (id == QLatin1String("my-tallyworks.desktop"))
                entry(id, "tallyworks --from-my-menu %f");
            else if (id == QLatin1String("broken.desktop"))
                entry(id, "no-such-word-processor %f");
            else
                entry(id, program(QFileInfo(id).baseName()).toUtf8() + " --view \"%f\" --name=%c");
        }
        write(applications + QStringLiteral("/mimeinfo.cache"), "[MIME Cache]\n" + cache + "\n");
        if (!defaults.isEmpty())
            write(home.filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\n" + defaults + "\n");

        const QHash<QByteArray, QByteArray> environment{
            {"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8()},
            {"XDG_CONFIG_DIRS", home.filePath(QStringLiteral("no-config")).toUtf8()},
            {"XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8()},
            {"XDG_DATA_DIRS", home.filePath(QStringLiteral("no-data")).toUtf8()},
            {"PATH", home.filePath(QStringLiteral("bin")).toUtf8() + ":/usr/bin:/bin"},
            {"XDG_CURRENT_DESKTOP", {}},
            {"DESKTOP_SESSION", {}},
            {"KDE_FULL_SESSION", {}},
            {"GNOME_DESKTOP_SESSION_ID", {}},
        };
        QHash<QByteArray, QByteArray> saved;
        for (auto it = environment.begin(); it != environment.end(); ++it) {
            saved.insert(it.key(), qgetenv(it.key().constData()));
            if (it.value().isEmpty())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
        const auto restore = qScopeGuard([&saved] {
            for (auto it = saved.begin(); it != saved.end(); ++it)
                if (it.value().isEmpty())
                    qunsetenv(it.key().constData());
                else
                    qputenv(it.key().constData(), it.value());
        });
        QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tallyworks"));

        // xdg-open would start this program again: it must not be asked.
        XdgSystemShell shell(xdgMime, script(QStringLiteral("xdg-open"),
                                             "touch '" + dir.filePath("open.log").toUtf8() + "'\n"));
        const QString document = dir.filePath(QStringLiteral("Quiz 1; $(touch hacked).rtf"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 }");
        file.close();
        const SystemShell::OpenResult result = shell.openDocument(document);
        QCOMPARE(result,
                 started.isEmpty() ? SystemShell::OpenResult::NotFound : SystemShell::OpenResult::Opened);
        if (!started.isEmpty()) {
            QTRY_VERIFY(QFile::exists(home.filePath(QStringLiteral("started.log"))));
            QFile log(home.filePath(QStringLiteral("started.log")));
            QVERIFY(log.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(log.readAll()),
                     QStringLiteral("%1\n--view\n%2\n--name=%3\n")
                         .arg(home.filePath(QStringLiteral("bin/") + QFileInfo(started).baseName()), document,
                              started));
        }
        QTest::qWait(100);
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("started.log"))) || !started.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("open.log"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("hacked"))));
    }

    void missingToolsOrFile()
    {
        XdgSystemShell missing(dir.filePath(QStringLiteral("no-xdg-mime")),
                               dir.filePath(QStringLiteral("no-open")));
        const QString document = dir.filePath(QStringLiteral("sheet.rtf"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(missing.openDocument(document), SystemShell::OpenResult::NotFound);

        XdgSystemShell shell = shellWith("writer.desktop");
        QCOMPARE(shell.openDocument(dir.filePath(QStringLiteral("gone.rtf"))),
                 SystemShell::OpenResult::Failed);
    }
};

QTEST_MAIN(TestSystemShell)
#include "tst_systemshell.moc"
