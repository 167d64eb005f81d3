/*
 * Keeps copies of unsaved worksheets on disk and offers them again at a later start. A record is a
 * group of files with one stem: the sheet, perhaps its answer key, and an .info file that makes
 * the group count as a record. Each run holds a lock on a session file, and the system frees that
 * lock however the run ends, so a lock that can be taken marks records left behind. SIGTERM and
 * SIGHUP are passed through a socket pair to the event loop, which keeps all work before quitting.
 */
#include "AutoSave.h"

#include "QuizForm.h"

#include "generation/ActivitySettings.h"
#include "generation/RichTextDocument.h"
#include "platform/ArgumentFiles.h"
#include "platform/Dialogs.h"
#include "platform/SafeWrite.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw {

namespace {

// The line break is part of what readRecord() compares, so a first line ending in "10" is refused
// as well.
constexpr QByteArrayView InfoHeader = "Tallyworks unsaved work 1\n";

QString &folderOverride()
{
    static QString folder;
    return folder;
}

bool &keptOnExit()
{
    static bool kept = false;
    return kept;
}

// This run's session: a file locked for as long as the program runs, which tells its records from those of
// a run that has ended.
struct Session {
    QString folder;
    QString id;
    // The open descriptor is what holds the lock; -1 means there is no session. Closing it makes
    // this run's records look left behind.
    int fd = -1;
};

Session &currentSession()
{
    static Session current;
    return current;
}

// This run's session, begun at its first record.
Session &session()
{
    Session &current = currentSession();
    const QString folder = AutoSave::folder();
    // A lock vouches only for records in its own folder, so a changed folder needs a new session.
    if (current.fd >= 0 && current.folder == folder)
        return current;
    if (current.fd >= 0)
        ::close(current.fd);
    current = {};
    if (!QDir().mkpath(folder))
        return current;
    // Process numbers are used again over time, so a random number in base 36 is added. Process
    // 4242 with the number 71 gives the id "4242-1z".
    const QString id = QStringLiteral("%1-%2")
                           .arg(::getpid())
                           .arg(QString::number(QRandomGenerator::global()->generate64(), 36));
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + id + QStringLiteral(".session"));
    // Without O_CLOEXEC a program started from this one could inherit the descriptor and hold the
    // lock after this run has ended.
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0)
            ::close(fd);
        // The descriptor is still -1 here, so keep() reports failure and its next call tries to
        // begin a session again.
        return current;
    }
    current = {folder, id, fd};
    return current;
}

std::optional<AutoSave::Record> readRecord(const QString &info)
{
    QFile file;
    if (!openRegularFileForReading(file, info))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith(InfoHeader.toByteArray()))
        return std::nullopt;
    AutoSave::Record record;
    record.info = info;
    // The documents' paths are not stored but derived: "4242-1z-3.info" gives the stem
    // "4242-1z-3", and from it "4242-1z-3.rtf".
    const QString stem = info.chopped(5); // ".info"
    record.sheet = stem + QStringLiteral(".rtf");
    for (const QByteArray &line : bytes.mid(InfoHeader.size()).split('\n')) {
        if (line.startsWith("file="))
            record.fileName = argumentFromBytes(line.mid(5));
        else if (line == "key=1")
            record.key = stem + QStringLiteral("(Answer Key).rtf");
    }
    return record;
}

// The session files of ended runs (none locked them): their ids.
QStringList endedSessions(const QDir &dir)
{
    QStringList ended;
    for (const QString &name : dir.entryList({QStringLiteral("*.session")}, QDir::Files)) {
        const int fd = ::open(QFile::encodeName(dir.filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock belongs to the opened file, not to the process, so this second opening fails to
        // lock even this run's own session file, and its records are not listed. Closing the
        // descriptor below gives a lock taken here back at once.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ended << name.chopped(8);
        ::close(fd);
    }
    return ended;
}

} // namespace

AutoSave::AutoSave() = default;

AutoSave::~AutoSave() = default;

bool AutoSave::keep(const RichTextDocument &sheet, const RichTextDocument *key, const QString &fileName)
{
    // The stem is chosen once, so later calls replace the same files. The counter is shared by all
    // AutoSave objects of the run, which keeps two worksheets from writing to one stem.
    if (m_stem.isEmpty()) {
        const Session &own = session();
        if (own.fd < 0)
            return false;
        static int next = 0;
        m_stem = QStringLiteral("%1/%2-%3").arg(own.folder, own.id).arg(++next);
    }
    // The name's very bytes, also where they are not UTF-8.
    QByteArray info = InfoHeader.toByteArray() + "file=" + bytesOfArgument(fileName) + '\n';
    QList<FileToWrite> files{{m_stem + QStringLiteral(".rtf"), sheet.rtf(), {}}};
    const QString keyFile = m_stem + QStringLiteral("(Answer Key).rtf");
    if (key) {
        info += "key=1\n";
        files.append({keyFile, key->rtf(), {}});
    } else {
        // A key kept by an earlier call would otherwise stay beside a sheet that no longer has
        // one.
        QFile::remove(keyFile);
    }
    // The description last: a record is there once its documents are.
    files.append({m_stem + QStringLiteral(".info"), info, {}});
    return writeFilesSafely(files).ok;
}

void AutoSave::drop()
{
    if (m_stem.isEmpty())
        return;
    discard({m_stem + QStringLiteral(".rtf"),
             m_stem + QStringLiteral("(Answer Key).rtf"),
             {},
             m_stem + QStringLiteral(".info")});
    // The next keep() then takes a new number and starts a separate record.
    m_stem.clear();
}

QList<AutoSave::Record> AutoSave::leftBehind()
{
    const QDir dir(folder());
    QList<Record> records;
    for (const QString &id : endedSessions(dir)) {
        const QStringList infos = dir.entryList({id + QStringLiteral("-*.info")}, QDir::Files, QDir::Name);
        for (const QString &info : infos)
            if (const std::optional<Record> record = readRecord(dir.filePath(info)))
                records << *record;
        // An .info file that readRecord() refuses still counts here, so its documents and session
        // file stay on disk.
        if (infos.isEmpty()) {
            // Nothing left of that run but perhaps documents without their description, cut short.
            for (const QString &name : dir.entryList({id + QStringLiteral("-*")}, QDir::Files))
                QFile::remove(dir.filePath(name));
            QFile::remove(dir.filePath(id + QStringLiteral(".session")));
        }
    }
    return records;
}

void AutoSave::discard(const Record &record)
{
    // The description goes first, the reverse of keep(): if removal is cut short, no record is
    // left that points to missing documents, and leftBehind() can sweep up the rest.
    QFile::remove(record.info);
    QFile::remove(record.sheet);
    QFile::remove(record.info.chopped(5) + QStringLiteral("(Answer Key).rtf"));
    // The last record of an ended run takes its session file along.
    const QString name = QFileInfo(record.info).fileName();
    // The id has a hyphen of its own, so the cut is at the last one: "4242-1z-3.info" gives
    // "4242-1z".
    const QString id = name.left(name.lastIndexOf(QLatin1Char('-')));
    const QDir dir(QFileInfo(record.info).absolutePath());
    // This run's session file stays even with no records, since it carries the lock for those
    // still to come. The pattern's hyphen after the id keeps the session file itself from being
    // counted.
    if (id != currentSession().id && dir.entryList({id + QStringLiteral("-*")}, QDir::Files).isEmpty())
        QFile::remove(dir.filePath(id + QStringLiteral(".session")));
}

std::optional<AutoSave::Record> AutoSave::recordAt(const QString &info)
{
    return readRecord(info);
}

void AutoSave::endSessionForTests()
{
    // Closing the descriptor frees the lock while the files stay, so leftBehind() finds them as it
    // would after a real end.
    Session &own = currentSession();
    if (own.fd >= 0)
        ::close(own.fd);
    own = {};
    keptOnExit() = false;
}

void AutoSave::keepRecordsOnExit()
{
    // This sets a flag and touches no file. drop() does not look at it, so code that drops records
    // at exit has to ask recordsKeptOnExit() first.
    keptOnExit() = true;
}

bool AutoSave::recordsKeptOnExit()
{
    return keptOnExit();
}

void AutoSave::setFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString AutoSave::folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tallyworks/autosave");
}

namespace {

int signalPipe[2] = {-1, -1};

void onEndSignal(int)
{
    // A signal can arrive in the middle of any operation, where only a few system calls are
    // allowed. write() is one of them; saving documents is not, so a single byte wakes the event
    // loop to do it.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void keepAllUnsavedWork()
{
    for (QWidget *window : windowChain().windowsOf(WindowName::QuizForm))
        if (auto *form = qobject_cast<QuizForm *>(window))
            form->autosaveNow();
}

void installEndSignals()
{
    // A second call finds the pair already made and returns. If the pair cannot be made, the
    // handlers are not installed and the signals keep the effect they had.
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &windowChain());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        // A logout or a system shutdown does not wait for questions: the work is kept for the next start.
        keepAllUnsavedWork();
        // Set before quit(), so that the answer is already true for whatever asks while the
        // program closes.
        AutoSave::keepRecordsOnExit();
        windowChain().quit();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

int offerAutosavedWork()
{
    const QList<AutoSave::Record> records = AutoSave::leftBehind();
    if (records.isEmpty())
        return 0;
    QStringList names;
    for (const AutoSave::Record &record : records)
        names << (record.fileName.isEmpty()
                      ? QStringLiteral("- a new worksheet, not saved yet")
                      : QStringLiteral("- ") + QDir::toNativeSeparators(record.fileName));
    static const QString question = QStringLiteral("Tallyworks ended before this work was saved:\n\n%1\n\nDo "
                                                   "you want to open it again? If you choose No, "
                                                   "it is let go.");
    static const QString title = QStringLiteral("Unsaved Work");
    if (dialogs().message(nullptr, question.arg(names.join(QLatin1Char('\n'))), title,
                          Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
        // Every answer but Yes leads here and removes the records for good.
        for (const AutoSave::Record &record : records)
            AutoSave::discard(record);
        return 0;
    }
    int opened = 0;
    WindowChain &chain = windowChain();
    for (const AutoSave::Record &record : records) {
        // Stopping here leaves this record and those after it on disk, as nothing has discarded
        // them.
        if (!chain.ensureAvailable({WindowName::QuizForm}))
            break;
        activitySettings().operationFamily = QStringLiteral("Recovered");
        // The form takes no arguments from show(), so the family and the path are put in shared
        // state beforehand. The path is that of the .info file, from which recordAt() can read the
        // whole record.
        savedWorksheetPath() = record.info;
        if (!chain.show(WindowName::QuizForm))
            continue;
        ++opened;
        chain.detach(WindowName::QuizForm); // each in a window of its own, beside the main menu
    }
    // The marker must not outlast the loop, or the next pass would begin with the family
    // "Recovered".
    activitySettings().operationFamily.clear();
    return opened;
}

} // namespace tw
