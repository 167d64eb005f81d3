#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace tw {

// Command-line arguments keep their bytes. Qt spells every file name in UTF-8 and turns each byte that is
// not UTF-8 into U+FFFD, so a name such as a Latin-1 "café.rtf" read the usual way would name another
// file. Here such a byte becomes one of U+DC80..U+DCFF, a lone surrogate that no UTF-8 text decodes to,
// and goes back to the same byte on the way out.
QString argumentFromBytes(QByteArrayView bytes);
QByteArray bytesOfArgument(QStringView argument);
// True when the argument holds bytes that are not UTF-8.
bool hasForeignBytes(QStringView argument);
// The argument as text for a document (a heading): each foreign byte as U+FFFD, as Qt would read it.
QString argumentAsText(QString argument);

// A file named by a command-line argument, reached under exactly that name. A name Qt can spell is used
// as it is. Otherwise, for Qt's own readers, its folder is opened by its bytes and reached as
// /proc/self/fd/N, and a last part that Qt cannot spell through a descriptor of its own. The safe-write
// path and openRegularFileForReading take the argument itself. Paths handed out stay valid as long as
// this object lives.
class ArgumentFile {
public:
    explicit ArgumentFile(QString argument);
    ~ArgumentFile();
    ArgumentFile(const ArgumentFile &) = delete;
    ArgumentFile &operator=(const ArgumentFile &) = delete;

    // A path under which Qt opens the file; nothing, with the reason, when it cannot be reached.
    std::optional<QString> readablePath(QString *error = nullptr);
    bool isFile();

    // Writes the file through `write`, which gets a path for the safe-write path and reports failure with
    // the reason.
    using Writer = std::function<bool(const QString &path, QString *error)>;
    bool write(const Writer &write, QString *error);

private:
    std::optional<QString> folderPath(QString *error);

    QString m_argument;
    QByteArray m_folder; // the bytes before the last '/', "." without one
    QString m_lastPart;
    int m_folderDescriptor = -1;
    QList<int> m_descriptors;
};

} // namespace tw
