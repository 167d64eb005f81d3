#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QFile;
class QIODevice;

namespace tw {

// What became of a write. On failure `error` is a sentence for the user ("No space left on device.") and the
// file that was there before is exactly as it was.
struct WriteResult {
    bool ok = false;
    QString error;
    // Of several files written together: the one that failed.
    QString failedPath;
    // The folder allowed no new file beside the target, so the existing file was rewritten in place. A
    // complete copy of the old content was kept first, elsewhere, and is put back at the next start should
    // the rewrite be cut short.
    bool inPlace = false;

    explicit operator bool() const { return ok; }
};

// Writes the bytes a writer streams into a device (a PDF painter, say). The writer gets a device open for
// writing; it returns false, with a reason in `error` when it has one, to abandon the write.
using StreamWriter = std::function<bool(QIODevice &device, QString *error)>;

// Every file the program writes goes through these. The bytes go to a temporary file beside the target
// (".NAME.tallyworks-PID-XXXX.tmp"); every write is checked to have taken all its bytes, the data is synced
// to the disk, and only then does the temporary file take the target's name. On any failure the temporary
// file is removed and an existing target stays untouched. A symbolic link is followed, so the link stays a
// link; a replaced file keeps its permissions. Targets that exist and are no regular file (folders, devices,
// named pipes, sockets) are refused, and so is a file the user may not write. Two writers of one name take
// turns (a lock file beside the target). Temporary files that an ended run of the program left in the
// folder are removed at the first write there. File names may hold the bytes of a command-line argument
// that are not UTF-8 (see ArgumentFiles.h): they are written under exactly those bytes.
WriteResult writeFileSafely(const QString &path, const QByteArray &content);
WriteResult writeFileSafely(const QString &path, const StreamWriter &writer);

// One of several files written as one.
struct FileToWrite {
    QString path;
    QByteArray content;
    StreamWriter writer; // when set, writes the file instead of `content`
};

// Several files that belong together (a worksheet and its answer key): every one is written whole and
// synced before the first takes its name, then they take their names in the given order. A failure at any
// point leaves every one of them as it was: the files already replaced get their old content back. Only a
// crash between two renames can leave the first ones new and the rest old; a reader that must know tells
// them apart by what they hold. The lock is the first file's.
WriteResult writeFilesSafely(const QList<FileToWrite> &files);

// Holds the write lock of a name while it lives, so that several writes (a worksheet, its key and their
// PDFs) are not interleaved with another program's writes of the same name. Waits up to `wait` for another
// holder; `waiting` is called once when that takes longer than a moment. A folder that takes no new file
// has nobody to take turns with there: the lock counts as held. Writes inside the lock's life in this
// process do not wait for it.
class WriteLock {
public:
    static constexpr std::chrono::milliseconds DefaultWait{10'000};
    explicit WriteLock(const QString &path, std::chrono::milliseconds wait = DefaultWait,
                       const std::function<void()> &waiting = {});
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool isHeld() const { return m_held; }
    // Why it is not held.
    const QString &error() const { return m_error; }

private:
    QByteArray m_lockPath;
    int m_fd = -1;
    bool m_held = false;
    QString m_error;
};

// An in-place rewrite cut short (the program was killed during it) is undone: the file gets back the
// complete old content kept before it began, unless it holds the complete new content. Called at the start
// of the programs; also before each in-place rewrite of the same file.
void recoverInterruptedRewrites();

// Opens an existing file for reading, refusing at once what is no regular file (a named pipe would block
// the open until some other program wrote to it, a device might never end). False with the reason.
bool openRegularFileForReading(QFile &file, const QString &path, QString *error = nullptr);

// Why the file at `path` cannot be read as a document: missing, no regular file, or not readable. Empty
// when it can.
QString whyNotReadable(const QString &path);

// True when anything (a file, a folder, a device, a link, even a dangling one) has this name.
bool nameIsTaken(const QString &path);
// True when what has this name (through a link) is a regular file.
bool isRegularFile(const QString &path);
// True when what has this name (through a link) is there and no regular file: a folder, a device, a pipe.
bool namesOtherThanAFile(const QString &path);

// Test seam: faults the next writes meet inside the system calls of the path, as a full disk or a failing
// device would produce them; the code after each call meets them as the system's own errors. Set on one
// thread while no write runs; nullptr removes them and starts the counts of calls again.
enum class SystemCall {
    Create, // a new temporary file
    Write,
    Sync,
    Close,
    Rename, // a temporary file taking the target's name
};
struct CallFailure {
    SystemCall call = SystemCall::Write;
    int nth = 1;         // the how-manieth call of its kind fails, from 1; 0: every one
    int error = 0;       // errno
    bool killed = false; // the process is killed there instead (SIGKILL), as a crash or a power cut
};
struct WriteFaults {
    qint64 bytesUntilFull = -1;  // the file system takes this many more bytes, then reports a full disk
    bool failSync = false;       // flushing the data to the disk fails (an I/O error)
    bool failRename = false;     // the temporary file cannot take the target's name
    bool refuseNewFiles = false; // the folder allows no new file (a read-only folder)
    std::optional<CallFailure> failure;
};
void setWriteFaults(const WriteFaults *faults);

// Test seam: where the copies of files being rewritten in place are kept; empty for the default
// (~/.local/share/tallyworks/rewrites).
void setRewriteCopiesFolder(const QString &folder);

} // namespace tw
