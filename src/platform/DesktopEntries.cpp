#include "DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

namespace tw::desktop {

namespace {

// The groups of a key file (desktop entries, mimeapps.list, mimeinfo.cache) with their keys; values are
// left as written. Keys with a locale ("Name[de]") are left out.
using Groups = QHash<QString, QHash<QString, QString>>;

Groups readKeyFile(const QString &path)
{
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    constexpr qint64 Largest = 4 * 1024 * 1024; // a cache of every program on the system stays well below
    if (file.size() > Largest)
        return groups;
    QString group;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.contains(QLatin1Char('[')))
            continue;
        QHash<QString, QString> &keys = groups[group];
        if (!keys.contains(key)) // the first of a key given twice counts
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return groups;
}

// A string value with its escapes (\s, \n, \t, \r, \\) resolved.
QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default: // kept for the Exec line's own quoting
            out += QLatin1Char('\\');
            out += value[i];
        }
    }
    return out;
}

QStringList listValue(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

QStringList pathList(const char *variable, const QString &fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = fallback;
    QStringList paths;
    for (const QString &path : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(path))
            paths << QDir::cleanPath(path);
    return paths;
}

QString home()
{
    return QDir::homePath();
}

QStringList configFolders()
{
    return pathList("XDG_CONFIG_HOME", home() + QStringLiteral("/.config")) +
           pathList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
}

QStringList applicationFolders()
{
    QStringList folders;
    for (const QString &data : pathList("XDG_DATA_HOME", home() + QStringLiteral("/.local/share")) +
                                   pathList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders << data + QStringLiteral("/applications");
    return folders;
}

// The mimeapps.list files in the order they count: per folder the desktop's own ("gnome-mimeapps.list")
// before the common one.
QStringList associationFiles()
{
    QStringList desktops;
    for (const QString &desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << desktop.toLower();
    QStringList files;
    for (const QString &folder : configFolders() + applicationFolders()) {
        for (const QString &desktop : desktops)
            files << folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        files << folder + QStringLiteral("/mimeapps.list");
    }
    return files;
}

QString fileOfId(const QString &id)
{
    if (id.contains(QLatin1Char('/')) || !id.endsWith(QLatin1String(".desktop")))
        return {};
    for (const QString &folder : applicationFolders()) {
        QString candidate = folder + QLatin1Char('/') + id;
        if (QFileInfo(candidate).isFile())
            return candidate;
        // "kde4-kate.desktop" may be kde4/kate.desktop.
        QString nested = id;
        for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash > 0;
             dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
            nested[dash] = QLatin1Char('/');
            candidate = folder + QLatin1Char('/') + nested;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

bool runnable(const QString &program)
{
    if (program.isEmpty())
        return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

std::optional<QStringList> splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current += c;
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << current;
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

std::optional<Entry> entryNamed(const QString &id)
{
    const QString file = fileOfId(id);
    if (file.isEmpty())
        return std::nullopt;
    const QHash<QString, QString> keys = readKeyFile(file).value(QStringLiteral("Desktop Entry"));
    const std::optional<QStringList> exec = splitExec(unescaped(keys.value(QStringLiteral("Exec"))));
    if (!exec)
        return std::nullopt;
    const auto flag = [&keys](const char *key) {
        return keys.value(QLatin1String(key)) == QLatin1String("true");
    };
    const QString tryExec = unescaped(keys.value(QStringLiteral("TryExec")));
    const bool runs = keys.value(QStringLiteral("Type")) == QLatin1String("Application") && !flag("Hidden") &&
                      !flag("Terminal") && (tryExec.isEmpty() || runnable(tryExec)) &&
                      runnable(exec->constFirst());
    return Entry{id, file, unescaped(keys.value(QStringLiteral("Name"))), *exec, runs};
}

QList<Entry> programsFor(const QStringList &types)
{
    QStringList ids;
    QSet<QString> removed;
    const auto take = [&](const QStringList &candidates) {
        for (const QString &id : candidates)
            if (!removed.contains(id) && !ids.contains(id))
                ids << id;
    };
    QList<Groups> associations;
    for (const QString &file : associationFiles())
        associations << readKeyFile(file);
    for (const Groups &groups : associations)
        for (const QString &type : types)
            take(listValue(groups.value(QStringLiteral("Default Applications")).value(type)));
    for (const Groups &groups : associations) {
        for (const QString &type : types) {
            take(listValue(groups.value(QStringLiteral("Added Associations")).value(type)));
            for (const QString &id :
                 listValue(groups.value(QStringLiteral("Removed Associations")).value(type)))
                removed.insert(id);
        }
    }
    for (const QString &folder : applicationFolders()) {
        const Groups cache = readKeyFile(folder + QStringLiteral("/mimeinfo.cache"));
        for (const QString &type : types)
            take(listValue(cache.value(QStringLiteral("MIME Cache")).value(type)));
    }
    // Entries the cache does not know yet (installed since it was made).
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            const QStringList named = listValue(readKeyFile(dir.filePath(name))
                                                    .value(QStringLiteral("Desktop Entry"))
                                                    .value(QStringLiteral("MimeType")));
            for (const QString &type : types)
                if (named.contains(type))
                    take({name});
        }
    }

    QList<Entry> entries;
    for (const QString &id : std::as_const(ids))
        if (std::optional<Entry> entry = entryNamed(id); entry && entry->runs)
            entries << *entry;
    return entries;
}

QStringList commandFor(const Entry &entry, const QString &path)
{
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QStringList command;
    bool fileGiven = false;
    for (const QString &argument : entry.exec) {
        for (const char *code : {"%f", "%F", "%u", "%U"})
            fileGiven = fileGiven || argument.contains(QLatin1String(code));
        // A field code that is the whole argument stands for the file itself, whatever it holds.
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F")) {
            command << path;
            continue;
        }
        if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
            command << url;
            continue;
        }
        if (argument == QLatin1String("%i") || argument == QLatin1String("%d") ||
            argument == QLatin1String("%D") || argument == QLatin1String("%n") ||
            argument == QLatin1String("%N") || argument == QLatin1String("%v") ||
            argument == QLatin1String("%m"))
            continue;
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            switch (argument[++i].unicode()) {
            case '%':
                expanded += QLatin1Char('%');
                break;
            case 'f':
            case 'F':
                expanded += path;
                break;
            case 'u':
            case 'U':
                expanded += url;
                break;
            case 'c':
                expanded += entry.name;
                break;
            case 'k':
                expanded += entry.file;
                break;
            default:
                break;
            }
        }
        command << expanded;
    }
    // A line that does not say where the file goes takes it last, as desktops start such programs.
    if (!fileGiven)
        command << path;
    return command;
}

} // namespace tw::desktop
