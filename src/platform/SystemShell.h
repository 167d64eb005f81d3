#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace tw {

// Opening a document or a web address with the program the desktop associates with it.
class SystemShell {
public:
    enum class OpenResult {
        Opened,   // handed to the associated program
        NotFound, // no program is associated with this kind of file or address
        Failed,   // the file does not exist or the program could not be started
    };

    virtual ~SystemShell() = default;
    virtual OpenResult openDocument(const QString &path) = 0;
    virtual OpenResult openUrl(const QUrl &url) = 0;
};

// The freedesktop way: `xdg-mime query default TYPE` says truthfully whether a program is associated (Qt's
// own openUrl reports success under X even when nothing opens the file), then `xdg-open` starts it and
// its exit status says whether that worked; the program it starts outlives this one. Arguments go
// straight to the programs, never through a shell.
//
// A document is never opened with this program itself, which is registered for worksheets: when the
// desktop's choice for the type is this program (its desktop entry, or an entry that starts tallyworks),
// the next program associated with the type is started from its desktop entry (see DesktopEntries.h);
// without one, NotFound.
class XdgSystemShell final : public SystemShell {
public:
    explicit XdgSystemShell(QString xdgMime = QStringLiteral("xdg-mime"),
                            QString xdgOpen = QStringLiteral("xdg-open"));
    OpenResult openDocument(const QString &path) override;
    OpenResult openUrl(const QUrl &url) override;

private:
    // The desktop entry the desktop chooses for the first of the types that has one; empty for none.
    QString defaultApplication(const QStringList &mimeTypes) const;
    OpenResult launch(const QString &argument) const;

    QString m_xdgMime;
    QString m_xdgOpen;
};

// The program's shell; a test installs its own (nullptr returns to the system's). The caller keeps
// ownership of what it installs.
SystemShell &systemShell();
void installSystemShell(SystemShell *shell);

} // namespace tw
