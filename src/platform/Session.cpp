#include "Session.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t uid = geteuid();
    const passwd *user = getpwuid(uid);
    const QString name = user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
    const QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + name);
    mkdir(folder.constData(), 0700);
    // Only a folder of this user's that no one else may enter will do; anything else, and Qt says why.
    struct stat info {};
    if (lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid)
        return;
    if ((info.st_mode & 0777) != 0700 && chmod(folder.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString noDisplayText(const QString &program)
{
    return QStringLiteral(
               "%1 shows its windows on a desktop, and none was found (DISPLAY is %2).\n"
               "Start it from a desktop session. On a machine without one, run it on a virtual screen:\n"
               "  xvfb-run -a %1          (Debian packages xvfb and xauth)\n"
               "or make worksheets without a window with tallyworks-batch (see tallyworks-batch --help).\n")
        .arg(program,
             qEnvironmentVariableIsEmpty("DISPLAY")
                 ? QStringLiteral("not set")
                 : QStringLiteral("\"%1\", which cannot be reached").arg(qEnvironmentVariable("DISPLAY")));
}

namespace {

QString &programName()
{
    static QString name;
    return name;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void plainDisplayFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool aboutDisplay = QByteArrayView(context.category ? context.category : "").startsWith("qt.qpa") ||
                              message.contains(QLatin1String("platform plugin")) ||
                              message.contains(QLatin1String("could not connect to display"));
    if (type == QtFatalMsg && aboutDisplay) {
        std::fputs(noDisplayText(programName()).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (aboutDisplay && type != QtDebugMsg)
        return; // said plainly by the fatal line that follows, or of no concern to the teacher
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

} // namespace

PlainDisplayFailure::PlainDisplayFailure(const QString &program)
{
    programName() = program;
    previousHandler() = qInstallMessageHandler(plainDisplayFailure);
}

PlainDisplayFailure::~PlainDisplayFailure()
{
    qInstallMessageHandler(previousHandler());
}

} // namespace tw
