#include "SystemShell.h"

#include "DesktopEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace tw {

namespace {

// Whether a desktop entry starts this program: its own entry (the desktop file name the program gives
// itself), or any entry whose program is tallyworks.
bool isThisProgram(const std::optional<desktop::Entry> &entry, const QString &id)
{
    const QString own = QGuiApplication::desktopFileName();
    if (!own.isEmpty() && id == own + QStringLiteral(".desktop"))
        return true;
    if (!entry)
        return false;
    const QString program = entry->exec.value(0);
    const QString resolved =
        QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    return QFileInfo(program).fileName() == QLatin1String("tallyworks") ||
           (!resolved.isEmpty() &&
            QFileInfo(resolved).canonicalFilePath() ==
                QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

} // namespace

XdgSystemShell::XdgSystemShell(QString xdgMime, QString xdgOpen)
    : m_xdgMime(std::move(xdgMime))
    , m_xdgOpen(std::move(xdgOpen))
{
}

SystemShell::OpenResult XdgSystemShell::openDocument(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return OpenResult::Failed;

    // Only programs registered for the type itself count: a text editor registered for text/plain, the
    // parent type of RTF, would show the codes instead of the worksheet.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    QStringList types{type.name()};
    types += type.aliases();
    const QString chosen = defaultApplication(types);
    if (chosen.isEmpty())
        return OpenResult::NotFound;
    if (!isThisProgram(desktop::entryNamed(chosen), chosen))
        return launch(info.absoluteFilePath());
    // The desktop would hand the document back to this program: the next program for the type opens it.
    for (const desktop::Entry &entry : desktop::programsFor(types)) {
        if (isThisProgram(entry, entry.id))
            continue;
        QStringList command = desktop::commandFor(entry, info.absoluteFilePath());
        const QString program = command.takeFirst();
        return QProcess::startDetached(program, command, info.absolutePath()) ? OpenResult::Opened
                                                                              : OpenResult::Failed;
    }
    return OpenResult::NotFound;
}

SystemShell::OpenResult XdgSystemShell::openUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return OpenResult::Failed;
    if (url.isLocalFile())
        return openDocument(url.toLocalFile());
    if (defaultApplication({QStringLiteral("x-scheme-handler/") + url.scheme()}).isEmpty())
        return OpenResult::NotFound;
    return launch(url.toString(QUrl::FullyEncoded));
}

QString XdgSystemShell::defaultApplication(const QStringList &mimeTypes) const
{
    for (const QString &type : mimeTypes) {
        if (type.isEmpty())
            continue;
        QProcess query;
        query.start(m_xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
        // A missing xdg-mime means nothing here can open files by association.
        if (!query.waitForStarted(3000))
            return {};
        if (!query.waitForFinished(5000)) {
            query.kill();
            query.waitForFinished(1000);
            continue;
        }
        const QString answer =
            QString::fromUtf8(query.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
        if (query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
            !answer.trimmed().isEmpty())
            return answer.trimmed();
    }
    return {};
}

SystemShell::OpenResult XdgSystemShell::launch(const QString &argument) const
{
    // xdg-open's exit status says whether the program could be started. Desktops with a launcher answer
    // at once; elsewhere xdg-open runs the program itself and stays until it ends, so a short wait tells a
    // start that failed from one that is running.
    constexpr int AnswerMilliseconds = 1000;
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(m_xdgOpen, {argument});
    if (!process->waitForStarted(3000)) {
        delete process;
        return OpenResult::NotFound;
    }
    if (process->waitForFinished(AnswerMilliseconds)) {
        const bool started = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return started ? OpenResult::Opened : OpenResult::Failed;
    }
    // Still running the program: it is left alone, never killed, also when this program ends first.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return OpenResult::Opened;
}

namespace {

SystemShell *&installedShell()
{
    static SystemShell *installed = nullptr;
    return installed;
}

} // namespace

SystemShell &systemShell()
{
    static XdgSystemShell system;
    SystemShell *installed = installedShell();
    return installed ? *installed : system;
}

void installSystemShell(SystemShell *shell)
{
    installedShell() = shell;
}

} // namespace tw
