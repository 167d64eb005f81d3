#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::desktop {

// The freedesktop associations of file types with programs (mimeapps.list and the desktop entries) and
// the start of a program from its desktop entry: for when the desktop's own choice is this program and
// must be passed over. The folders are the XDG ones of the environment (XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
// XDG_DATA_HOME, XDG_DATA_DIRS, with their usual defaults).

struct Entry {
    QString id;       // "libreoffice-writer.desktop"
    QString file;     // where it is
    QString name;     // what it is called
    QStringList exec; // the program and its arguments as the Exec line gives them, field codes unexpanded
    // A program that can be started here: Type=Application, not hidden, not for a terminal, its Exec and
    // TryExec programs found.
    bool runs = false;
};

// The desktop entry of this id in the applications folders, when there is one with an Exec line.
std::optional<Entry> entryNamed(const QString &id);

// The programs associated with any of `types`, the preferred first: the defaults of the mimeapps.list
// files, then their added associations, then the entries that name the type (as mimeinfo.cache lists
// them, then any the cache does not know yet); none twice, none an association file removed, only those
// that run.
QList<Entry> programsFor(const QStringList &types);

// The command that opens `path` with the entry: its Exec line with %f and %F the file, %u and %U its URL,
// %c the entry's name, %k its file; other field codes give nothing.
QStringList commandFor(const Entry &entry, const QString &path);

// The Exec line split into its program and arguments by the quoting rules of desktop entries; nothing
// for a line they do not allow (an unclosed quote).
std::optional<QStringList> splitExec(const QString &exec);

} // namespace tw::desktop
