#include "SafeWrite.h"

#include "ArgumentFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace tw {

namespace {

// ---- The system calls of the path, and the faults a test makes them meet ------------------------------

struct FaultState {
    WriteFaults faults;
    std::array<int, 5> calls{};
};

std::optional<FaultState> &faultState()
{
    static std::optional<FaultState> installed;
    return installed;
}

// The program's own bookkeeping (the copies kept for an in-place rewrite, undoing a group) is not what a
// test's faults aim at.
bool &faultsSuspended()
{
    static bool suspended = false;
    return suspended;
}

struct SuspendFaults {
    bool before = faultsSuspended();
    SuspendFaults() { faultsSuspended() = true; }
    ~SuspendFaults() { faultsSuspended() = before; }
};

// The error the call is to fail with, or 0.
int injectedError(SystemCall call)
{
    std::optional<FaultState> &state = faultState();
    if (!state || faultsSuspended())
        return 0;
    const int nth = ++state->calls[std::size_t(call)];
    const WriteFaults &f = state->faults;
    if (call == SystemCall::Sync && f.failSync)
        return EIO;
    if (call == SystemCall::Rename && f.failRename)
        return EACCES;
    if (call == SystemCall::Create && f.refuseNewFiles)
        return EACCES;
    if (f.failure && f.failure->call == call && (f.failure->nth == 0 || f.failure->nth == nth)) {
        if (f.failure->killed)
            ::raise(SIGKILL);
        return f.failure->error;
    }
    return 0;
}

qint64 *bytesUntilFull()
{
    std::optional<FaultState> &state = faultState();
    if (!state || faultsSuspended() || state->faults.bytesUntilFull < 0)
        return nullptr;
    return &state->faults.bytesUntilFull;
}

namespace sys {

int create(const char *path)
{
    if (const int error = injectedError(SystemCall::Create)) {
        errno = error;
        return -1;
    }
    // 0666 less the user's umask, like any new file; a replaced file gets its old mode later.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

ssize_t write(int fd, const char *data, size_t size)
{
    if (const int error = injectedError(SystemCall::Write)) {
        errno = error;
        return -1;
    }
    qint64 *room = bytesUntilFull();
    if (room) {
        if (*room == 0) {
            errno = ENOSPC;
            return -1;
        }
        size = size_t(std::min<qint64>(qint64(size), *room));
    }
    const ssize_t written = ::write(fd, data, size);
    if (room && written > 0)
        *room -= written;
    return written;
}

int allocate(int fd, off_t size)
{
    if (const qint64 *room = bytesUntilFull(); room && *room < size)
        return ENOSPC;
    return ::posix_fallocate(fd, 0, size);
}

int sync(int fd)
{
    if (const int error = injectedError(SystemCall::Sync)) {
        errno = error;
        return -1;
    }
    return ::fsync(fd);
}

int close(int fd)
{
    if (const int error = injectedError(SystemCall::Close)) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

// With `exchange`, the two names swap their files, so the target's old file can be put back.
int rename(const char *from, const char *to, bool exchange)
{
    if (const int error = injectedError(SystemCall::Rename)) {
        errno = error;
        return -1;
    }
    return exchange ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) : ::rename(from, to);
}

} // namespace sys

// ---- Reasons ---------------------------------------------------------------------------------------------

QString reason(int error)
{
    return qt_error_string(error) + QLatin1Char('.');
}

// Why a file of this kind can be neither written nor read as a document; empty for a regular file.
QString notAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a named pipe, not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file.");
    return QStringLiteral("It is not a regular file.");
}

const QString Busy =
    QStringLiteral("Another program is writing this file just now. Try again when it has finished.");

// ---- Checked writing -------------------------------------------------------------------------------------

// write(2) until every byte is taken, a megabyte at a time. 0 when they all are, else the error; a write
// that takes nothing (as a full disk may answer) counts as a full disk, so the loop always ends.
int writeAll(int fd, const char *data, qint64 size)
{
    constexpr qint64 Piece = 1 << 20;
    while (size > 0) {
        const ssize_t written = sys::write(fd, data, size_t(std::min(size, Piece)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}

int syncData(int fd)
{
    while (sys::sync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int closeChecked(int fd)
{
    // Some file systems (NFS) report a failed write only here. After EINTR the descriptor is gone on Linux.
    if (sys::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

// A rename is made durable by syncing the folder it happened in; a folder that cannot be synced (some
// network file systems) still has the file, so this is best effort.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The device a streaming writer writes into: the temporary file's descriptor behind a buffer, so that many
// small writes (a PDF engine's) cost few system calls. The first failure sticks and every later write fails.
class DescriptorDevice final : public QIODevice {
public:
    explicit DescriptorDevice(int fd)
        : m_fd(fd)
    {
        m_buffer.reserve(BufferSize);
    }

    bool isSequential() const override { return true; }

    // Writes what is still buffered; the failure, or 0.
    int drain()
    {
        if (m_failure == 0 && !m_buffer.isEmpty())
            m_failure = writeAll(m_fd, m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return m_failure;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failure != 0)
            return -1;
        if (m_buffer.size() + size > BufferSize && drain() != 0)
            return -1;
        if (size >= BufferSize) {
            m_failure = writeAll(m_fd, data, size);
            return m_failure == 0 ? size : -1;
        }
        m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qsizetype BufferSize = 64 * 1024;
    int m_fd;
    int m_failure = 0;
    QByteArray m_buffer;
};

// ---- Names -----------------------------------------------------------------------------------------------

// The bytes of a path, a command-line argument's foreign bytes included, made absolute.
QByteArray absoluteBytes(const QString &path)
{
    QByteArray bytes = bytesOfArgument(path);
    if (bytes.startsWith('/'))
        return bytes;
    char *cwd = ::getcwd(nullptr, 0);
    const QByteArray folder = cwd ? QByteArray(cwd) : QByteArray(".");
    std::free(cwd);
    return folder + (folder.endsWith('/') ? "" : "/") + bytes;
}

struct Target {
    QByteArray path;   // the file that is finally written: a symbolic link's target
    QByteArray folder; // where the temporary file goes
    QByteArray name;
    std::optional<struct stat> existing;
};

// Finds what is to be written and refuses what cannot be. Empty on success.
QString resolveTarget(const QString &requested, Target &target)
{
    if (requested.isEmpty())
        return reason(ENOENT);
    QByteArray path = absoluteBytes(requested);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Writing through the link keeps it a link. A link to nothing is replaced by the file.
        if (char *resolved = ::realpath(path.constData(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    if (::stat(path.constData(), &info) == 0) {
        const QString refused = notAFile(info.st_mode);
        if (!refused.isEmpty())
            return refused;
        // A file made read-only is meant to stay as it is, though its folder would let it be replaced.
        if (::access(path.constData(), W_OK) != 0)
            return reason(errno);
        target.existing = info;
    } else if (errno != ENOENT) {
        return reason(errno);
    }
    const qsizetype slash = path.lastIndexOf('/');
    target.path = path;
    target.folder = slash == 0 ? QByteArray("/") : path.left(slash);
    target.name = path.mid(slash + 1);
    return {};
}

// Long enough to tell the file, short enough that the name with the tails below fits in 255 bytes.
constexpr qsizetype LongestStem = 200;
constexpr char TemporaryTag[] = ".tallyworks-";
constexpr char LockEnding[] = ".tallyworks-lock";

QByteArray besideTarget(const Target &target, const QByteArray &ending)
{
    return target.folder + (target.folder.endsWith('/') ? "" : "/") + '.' + target.name.left(LongestStem) +
           ending;
}

bool isAllOf(QByteArrayView text, const char *characters)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!std::strchr(characters, c))
            return false;
    return true;
}

// ".NAME.tallyworks-PID-TAIL.tmp", ".NAME.tallyworks-lock", and ".NAME.TAIL.tmp" as earlier versions of
// the program named their temporary files.
bool isTemporaryOfThisProgram(QByteArrayView name)
{
    if (!name.startsWith('.'))
        return false;
    if (name.endsWith(LockEnding))
        return name.size() > qsizetype(sizeof(LockEnding));
    if (!name.endsWith(".tmp"))
        return false;
    const QByteArrayView stem = name.sliced(1).chopped(4);
    const qsizetype dot = stem.lastIndexOf('.');
    if (dot <= 0)
        return false;
    const QByteArrayView tail = stem.sliced(dot + 1);
    if (tail.startsWith("tallyworks-")) {
        const QByteArrayView rest = tail.sliced(11);
        const qsizetype dash = rest.indexOf('-');
        return dash > 0 && isAllOf(rest.first(dash), "0123456789") &&
               isAllOf(rest.sliced(dash + 1), "0123456789abcdefghijklmnopqrstuvwxyz");
    }
    // A random 64-bit number in base 36: a name a teacher gives a file looks different.
    return tail.size() >= 11 && tail.size() <= 13 && isAllOf(tail, "0123456789abcdefghijklmnopqrstuvwxyz") &&
           std::any_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// When this process started: what is older, and not locked by a writer, was left by a run that ended.
const std::time_t ProcessStart = std::time(nullptr);

// Removes the temporary files and lock files that ended runs of the program left in the folder, once per
// folder and process (what ends later was made after this process started). Files still locked belong to
// a writer at work and stay.
void removeStaleTemporaries(const QByteArray &folder)
{
    static QMutex mutex;
    static QSet<QByteArray> cleaned;
    {
        const QMutexLocker locker(&mutex);
        if (cleaned.contains(folder))
            return;
        cleaned.insert(folder);
    }
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryOfThisProgram(entry->d_name))
            continue;
        struct stat info {};
        // A margin for the file system's coarse clock: a file made at this very start is a live writer's.
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_mtime >= ProcessStart - 2)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_ino == info.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new file beside the target that nobody else can have made, named after the target and this program.
// Its descriptor for writing, or -1 with errno set; `lock` holds a lock on it that tells other runs of the
// program it is in use, until it has taken the target's name.
int createTemporary(const Target &target, QByteArray &temporaryPath, int &lock)
{
    const QByteArray pid = QByteArray::number(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray tail = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        temporaryPath = besideTarget(target, TemporaryTag + pid + '-' + tail + ".tmp");
        const int fd = sys::create(temporaryPath.constData());
        if (fd >= 0) {
            lock = ::open(temporaryPath.constData(), O_RDONLY | O_CLOEXEC);
            if (lock >= 0)
                ::flock(lock, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// A replaced file keeps its permissions and, where the program may set them, its owner.
void keepAttributes(int fd, const Target &target)
{
    if (!target.existing)
        return;
    ::fchmod(fd, target.existing->st_mode & 07777);
    if (::geteuid() == 0) [[maybe_unused]]
        const int ignored = ::fchown(fd, target.existing->st_uid, target.existing->st_gid);
}

// ---- Locks -----------------------------------------------------------------------------------------------

// The locks this process holds, by lock file: a write inside a WriteLock's life must not wait for it.
QMutex &heldLocksMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QByteArray, int> &heldLocks()
{
    static QHash<QByteArray, int> held;
    return held;
}

// Takes the lock on the file at `path`, which is made when missing and removed again by the holder that
// lets it go. Waits until `deadline`. The descriptor, -1 with the error, or -2 when no lock file can be
// made there.
int takeLock(const QByteArray &path, std::chrono::steady_clock::time_point deadline,
             const std::function<void()> &waiting, QString &error)
{
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        const bool refused = faultState() && !faultsSuspended() && faultState()->faults.refuseNewFiles;
        const int fd =
            refused ? -1 : ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (refused || errno == EACCES || errno == EPERM || errno == EROFS)
                return -2;
            error = reason(errno);
            return -1;
        }
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // The holder before may have removed the file after this open: then take the new one.
                struct stat mine {
                }, named{};
                if (::fstat(fd, &mine) == 0 && ::stat(path.constData(), &named) == 0 &&
                    mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
                    return fd;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // A file system without locks: nobody to take turns with.
                ::close(fd);
                return -2;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                ::close(fd);
                error = Busy;
                return -1;
            }
            if (!told && waiting && now - start > std::chrono::milliseconds(500)) {
                told = true;
                waiting();
            }
            QThread::msleep(20);
        }
        ::close(fd);
    }
}

void releaseLock(const QByteArray &path, int fd)
{
    ::unlink(path.constData());
    ::close(fd);
}

// ---- In-place rewrites -----------------------------------------------------------------------------------

QString &rewriteCopiesOverride()
{
    static QString folder;
    return folder;
}

QByteArray rewriteCopiesFolder()
{
    const QString folder = rewriteCopiesOverride().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                     QStringLiteral("/tallyworks/rewrites")
                               : rewriteCopiesOverride();
    return QFile::encodeName(folder);
}

// The copy of a file being rewritten in place: "TWREWRITE1\n", the file's path (its length, then its
// bytes), the SHA-256 of the new content, the old content's length and bytes, and the SHA-256 of all that
// before, which tells a complete copy from one cut short (before the rewrite began).
constexpr QByteArrayView CopyMagic = "TWREWRITE1\n";

QByteArray copyRecord(const QByteArray &path, const QByteArray &newContent, const QByteArray &old)
{
    QByteArray record = CopyMagic.toByteArray();
    record += QByteArray::number(path.size()) + '\n' + path;
    record += QCryptographicHash::hash(newContent, QCryptographicHash::Sha256);
    record += QByteArray::number(old.size()) + '\n' + old;
    record += QCryptographicHash::hash(record, QCryptographicHash::Sha256);
    return record;
}

struct CopyRecord {
    QByteArray path;
    QByteArray newHash;
    QByteArray old;
};

std::optional<CopyRecord> parseCopyRecord(const QByteArray &record)
{
    constexpr qsizetype HashSize = 32;
    if (!record.startsWith(CopyMagic.toByteArray()) || record.size() < CopyMagic.size() + HashSize)
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(record).chopped(HashSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != record.right(HashSize))
        return std::nullopt;
    qsizetype at = CopyMagic.size();
    const auto number = [&]() -> qsizetype {
        const qsizetype end = record.indexOf('\n', at);
        if (end < 0)
            return -1;
        bool ok = false;
        const qsizetype value = record.mid(at, end - at).toLongLong(&ok);
        at = end + 1;
        return ok ? value : -1;
    };
    CopyRecord copy;
    const qsizetype pathSize = number();
    if (pathSize < 0 || at + pathSize + HashSize > body.size())
        return std::nullopt;
    copy.path = record.mid(at, pathSize);
    at += pathSize;
    copy.newHash = record.mid(at, HashSize);
    at += HashSize;
    const qsizetype oldSize = number();
    if (oldSize < 0 || at + oldSize != body.size())
        return std::nullopt;
    copy.old = record.mid(at, oldSize);
    return copy;
}

bool readWhole(const QByteArray &path, QByteArray &content)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    content.clear();
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            return got == 0;
        }
        content.append(block, got);
    }
}

// Rewrites the file at `path` in place with `content`. The space is claimed before the first byte changes,
// so a full disk leaves the old content whole. 0 or the error.
int rewriteInPlace(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const auto fail = [fd](int error) {
        ::close(fd);
        return error;
    };
    const int claimed = content.isEmpty() ? 0 : sys::allocate(fd, content.size());
    if (claimed == ENOSPC || claimed == EDQUOT || claimed == EFBIG)
        return fail(claimed); // file systems without fallocate go on and rely on the checked writes
    if (const int error = writeAll(fd, content.constData(), content.size()))
        return fail(error);
    if (::ftruncate(fd, content.size()) != 0)
        return fail(errno);
    if (const int error = syncData(fd))
        return fail(error);
    return closeChecked(fd);
}

// The copy kept while one file is rewritten in place; it is also the lock of that file's rewrites.
class RewriteCopy {
public:
    ~RewriteCopy()
    {
        if (m_fd >= 0)
            releaseLock(m_path, m_fd);
    }

    // Takes the lock of the file's copy and puts back what an earlier rewrite cut short. Empty, or why not.
    QString begin(const QByteArray &target)
    {
        const SuspendFaults suspended;
        const QByteArray folder = rewriteCopiesFolder();
        if (!QDir().mkpath(QFile::decodeName(folder)))
            return QStringLiteral("No copy of the old file could be kept in %1.")
                .arg(QFile::decodeName(folder));
        m_folder = folder;
        m_path =
            folder + '/' + QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex() + ".rewrite";
        QString error;
        m_fd = takeLock(m_path, std::chrono::steady_clock::now() + WriteLock::DefaultWait, {}, error);
        if (m_fd < 0) {
            m_fd = -1;
            return error.isEmpty() ? QStringLiteral("No copy of the old file could be kept in %1.")
                                         .arg(QFile::decodeName(folder))
                                   : error;
        }
        if (!recoverCopy(m_path))
            return QStringLiteral("An earlier rewrite of this file could not be undone.");
        return {};
    }

    // Keeps the old content complete and synced. Empty, or why it could not.
    QString keep(const QByteArray &target, const QByteArray &newContent, const QByteArray &old)
    {
        const SuspendFaults suspended;
        const QByteArray record = copyRecord(target, newContent, old);
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
        int failure = fd < 0 ? errno : 0;
        if (fd >= 0) {
            failure = writeAll(fd, record.constData(), record.size());
            if (failure == 0 && ::ftruncate(fd, record.size()) != 0)
                failure = errno;
            if (failure == 0)
                failure = syncData(fd);
            ::close(fd);
        }
        if (failure != 0)
            return QStringLiteral("No copy of the old file could be kept: %1").arg(reason(failure));
        syncFolder(m_folder);
        return {};
    }

    // The rewrite is done or undone: the copy goes.
    void drop()
    {
        if (m_fd >= 0)
            releaseLock(m_path, m_fd);
        m_fd = -1;
    }

    // Puts back the old content of the copy at `path`, whose lock is held, unless the file holds the new
    // content or the old already. The copy is emptied, not removed: its holder removes it. False when the
    // old content could not be put back, so the copy must stay for another try.
    static bool recoverCopy(const QByteArray &path)
    {
        QByteArray bytes;
        if (!readWhole(path, bytes) || bytes.isEmpty())
            return true;
        if (const std::optional<CopyRecord> copy = parseCopyRecord(bytes)) {
            QByteArray now;
            struct stat info {};
            const bool exists = ::stat(copy->path.constData(), &info) == 0 && S_ISREG(info.st_mode);
            if (exists && readWhole(copy->path, now) && now != copy->old &&
                QCryptographicHash::hash(now, QCryptographicHash::Sha256) != copy->newHash &&
                rewriteInPlace(copy->path, copy->old) != 0)
                return false;
        }
        return ::truncate(path.constData(), 0) == 0;
    }

private:
    QByteArray m_folder;
    QByteArray m_path;
    int m_fd = -1;
};

// ---- Writing files together ------------------------------------------------------------------------------

struct Member {
    const FileToWrite *file = nullptr;
    Target target;
    QByteArray temporary; // empty when the file is rewritten in place
    int temporaryLock = -1;
    // In place: the bytes, and the old ones with their copy.
    QByteArray content;
    QByteArray old;
    std::unique_ptr<RewriteCopy> copy;
    enum class State { Prepared, Exchanged, Renamed, RenamedOver, Rewritten } state = State::Prepared;

    ~Member()
    {
        if (temporaryLock >= 0)
            ::close(temporaryLock);
    }
};

// What a writer that gave no reason of its own is reported with.
const QString WriterFailed = QStringLiteral("The file could not be made.");

// Writes the member's bytes into the descriptor; 0 or the error, with a writer's own reason in `message`.
int fill(const FileToWrite &file, int fd, QString &message)
{
    if (!file.writer)
        return writeAll(fd, file.content.constData(), file.content.size());
    DescriptorDevice device(fd);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const bool written = file.writer(device, &message);
    const int failure = device.drain();
    device.close();
    // A device error outranks the writer's own word: a PDF engine carries on after a failed write.
    if (failure != 0) {
        message.clear();
        return failure;
    }
    if (!written) {
        if (message.isEmpty())
            message = WriterFailed;
        return EIO;
    }
    return 0;
}

// The bytes in hand, for a rewrite in place.
std::optional<QByteArray> contentInHand(const FileToWrite &file, QString &message)
{
    if (!file.writer)
        return file.content;
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    if (!file.writer(buffer, &message)) {
        if (message.isEmpty())
            message = WriterFailed;
        return std::nullopt;
    }
    return content;
}

// Everything short of taking the name: the temporary file written whole and synced, or, where the folder
// takes no new file, the bytes in hand and a copy of the old ones kept. Empty, or the reason.
QString prepare(Member &member)
{
    QString error = resolveTarget(member.file->path, member.target);
    if (!error.isEmpty())
        return error;
    removeStaleTemporaries(member.target.folder);
    const int fd = createTemporary(member.target, member.temporary, member.temporaryLock);
    if (fd < 0) {
        const int failure = errno;
        member.temporary.clear();
        if ((failure != EACCES && failure != EPERM) || !member.target.existing)
            return reason(failure);
        // The folder takes no new file, but the file itself may be written: in place, with a copy kept.
        QString message;
        const std::optional<QByteArray> content = contentInHand(*member.file, message);
        if (!content)
            return message;
        member.content = *content;
        member.copy = std::make_unique<RewriteCopy>();
        if (QString refused = member.copy->begin(member.target.path); !refused.isEmpty())
            return refused;
        if (!readWhole(member.target.path, member.old))
            return reason(errno);
        return member.copy->keep(member.target.path, member.content, member.old);
    }
    const auto abandon = [&](const QString &message) {
        ::unlink(member.temporary.constData());
        member.temporary.clear();
        return message;
    };
    QString message;
    if (const int failure = fill(*member.file, fd, message)) {
        ::close(fd);
        return abandon(message.isEmpty() ? reason(failure) : message);
    }
    keepAttributes(fd, member.target);
    if (const int failure = syncData(fd)) {
        ::close(fd);
        return abandon(reason(failure));
    }
    if (const int failure = closeChecked(fd))
        return abandon(reason(failure));
    return {};
}

// The member takes its name. 0 or the error.
int commit(Member &member)
{
    if (member.temporary.isEmpty()) {
        if (const int failure = rewriteInPlace(member.target.path, member.content)) {
            // Whatever the failed rewrite left, the old content goes back now if it can, else at the next
            // start from the copy.
            const SuspendFaults suspended;
            if (rewriteInPlace(member.target.path, member.old) == 0)
                member.copy->drop();
            return failure;
        }
        member.state = Member::State::Rewritten;
        return 0;
    }
    const char *from = member.temporary.constData();
    const char *to = member.target.path.constData();
    if (member.target.existing) {
        if (sys::rename(from, to, true) == 0) {
            member.state = Member::State::Exchanged;
            return 0;
        }
        // File systems without exchange, or a target removed meanwhile, still take a plain rename.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOENT && errno != ENOTSUP)
            return errno;
    }
    if (sys::rename(from, to, false) != 0)
        return errno;
    member.state = member.target.existing ? Member::State::RenamedOver : Member::State::Renamed;
    return 0;
}

// Puts back what a member replaced, and removes its temporary file unless that holds the old file still.
void undo(Member &member)
{
    const SuspendFaults suspended;
    switch (member.state) {
    case Member::State::Exchanged:
        // The temporary name holds the old file: swap back, then the new one goes.
        if (::renameat2(AT_FDCWD, member.temporary.constData(), AT_FDCWD, member.target.path.constData(),
                        RENAME_EXCHANGE) != 0)
            return;
        break;
    case Member::State::Renamed:
        ::unlink(member.target.path.constData());
        break;
    case Member::State::Rewritten:
        if (rewriteInPlace(member.target.path, member.old) == 0)
            member.copy->drop();
        break;
    case Member::State::RenamedOver: // nothing left to put back
    case Member::State::Prepared:
        break;
    }
    if (!member.temporary.isEmpty())
        ::unlink(member.temporary.constData());
}

WriteResult writeGroup(const QList<FileToWrite> &files)
{
    WriteResult result;
    if (files.isEmpty()) {
        result.ok = true;
        return result;
    }
    const WriteLock lock(files.first().path);
    if (!lock.isHeld()) {
        result.error = lock.error();
        result.failedPath = files.first().path;
        return result;
    }

    std::vector<std::unique_ptr<Member>> members;
    const auto fail = [&](qsizetype index, const QString &error) {
        result.error = error;
        result.failedPath = files[index].path;
        for (auto m = members.rbegin(); m != members.rend(); ++m)
            undo(**m);
        return result;
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        auto member = std::make_unique<Member>();
        member->file = &files[i];
        const QString error = prepare(*member);
        result.inPlace = result.inPlace || (error.isEmpty() && member->temporary.isEmpty());
        if (!error.isEmpty())
            return fail(i, error);
        members.push_back(std::move(member));
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (const int failure = commit(*members[i]))
            return fail(qsizetype(i), reason(failure));
    }
    QSet<QByteArray> folders;
    for (const std::unique_ptr<Member> &member : members) {
        // An exchanged temporary name holds the old file now.
        if (member->state == Member::State::Exchanged)
            ::unlink(member->temporary.constData());
        if (member->copy)
            member->copy->drop();
        folders.insert(member->target.folder);
    }
    for (const QByteArray &folder : folders)
        syncFolder(folder);
    result.ok = true;
    return result;
}

} // namespace

WriteResult writeFileSafely(const QString &path, const QByteArray &content)
{
    return writeGroup({FileToWrite{path, content, {}}});
}

WriteResult writeFileSafely(const QString &path, const StreamWriter &writer)
{
    return writeGroup({FileToWrite{path, {}, writer}});
}

WriteResult writeFilesSafely(const QList<FileToWrite> &files)
{
    return writeGroup(files);
}

WriteLock::WriteLock(const QString &path, std::chrono::milliseconds wait,
                     const std::function<void()> &waiting)
{
    Target target;
    // What cannot be written is refused by the write itself, with its reason.
    if (!resolveTarget(path, target).isEmpty()) {
        m_held = true;
        return;
    }
    m_lockPath = besideTarget(target, LockEnding);
    {
        const QMutexLocker locker(&heldLocksMutex());
        if (heldLocks().contains(m_lockPath)) {
            ++heldLocks()[m_lockPath];
            m_held = true;
            return;
        }
    }
    removeStaleTemporaries(target.folder);
    const int fd = takeLock(m_lockPath, std::chrono::steady_clock::now() + wait, waiting, m_error);
    if (fd == -1)
        return;
    m_held = true;
    m_fd = fd;
    const QMutexLocker locker(&heldLocksMutex());
    heldLocks()[m_lockPath] = 1;
}

WriteLock::~WriteLock()
{
    if (!m_held || m_lockPath.isEmpty())
        return;
    const QMutexLocker locker(&heldLocksMutex());
    const auto held = heldLocks().find(m_lockPath);
    if (held == heldLocks().end() || --*held > 0)
        return;
    heldLocks().erase(held);
    if (m_fd >= 0)
        releaseLock(m_lockPath, m_fd);
}

void recoverInterruptedRewrites()
{
    const SuspendFaults suspended;
    const QByteArray folder = rewriteCopiesFolder();
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> copies;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.endsWith(".rewrite"))
            copies << folder + '/' + name;
    }
    ::closedir(dir);
    for (const QByteArray &copy : copies) {
        QString error;
        // A copy still locked belongs to a rewrite at work in another run of the program.
        const int fd = takeLock(copy, std::chrono::steady_clock::now(), {}, error);
        if (fd < 0)
            continue;
        if (RewriteCopy::recoverCopy(copy))
            releaseLock(copy, fd);
        else
            ::close(fd);
    }
}

bool openRegularFileForReading(QFile &file, const QString &path, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QByteArray name = bytesOfArgument(path);
    struct stat info {};
    // A socket cannot even be opened; it is told by its kind like the rest.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return fail(notAFile(info.st_mode));
    // Without O_NONBLOCK, opening a named pipe waits for a writer; the kind is checked again on what was
    // opened, as the name may have changed hands in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(reason(errno));
    if (::fstat(fd, &info) != 0) {
        const int failure = errno;
        ::close(fd);
        return fail(reason(failure));
    }
    const QString refused = notAFile(info.st_mode);
    if (!refused.isEmpty()) {
        ::close(fd);
        return fail(refused);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

QString whyNotReadable(const QString &path)
{
    QFile file;
    QString error;
    return openRegularFileForReading(file, path, &error) ? QString() : error;
}

bool nameIsTaken(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(bytesOfArgument(path).constData(), &info) == 0;
}

bool isRegularFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(bytesOfArgument(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool namesOtherThanAFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(bytesOfArgument(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

void setWriteFaults(const WriteFaults *injected)
{
    if (injected)
        faultState() = FaultState{*injected, {}};
    else
        faultState().reset();
}

void setRewriteCopiesFolder(const QString &folder)
{
    rewriteCopiesOverride() = folder;
}

} // namespace tw
