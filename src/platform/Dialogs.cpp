#include "Dialogs.h"

#include "Paper.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace tw {

QString applicationTitle()
{
    static const QString title = QStringLiteral("Tallyworks");
    return title;
}

QString qtFileFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses; a description that already shows them is kept.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        filters << parts.last();
    return filters.join(QLatin1String(";;"));
}

namespace {

QString shownTitle(const QString &title)
{
    return title.isEmpty() ? applicationTitle() : title;
}

// A box over a window that is not on the screen yet would be placed relative to nothing sensible.
QWidget *visibleParent(QWidget *parent)
{
    return parent && parent->isVisible() ? parent : nullptr;
}

QMessageBox::Icon qtIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Worksheets print whole, so the print dialog offers no page range. Qt's dialog switches its range controls
// back on whenever CUPS could print a range (when it is shown, when another printer is chosen); this keeps
// them off.
class PageRangesOff final : public QObject {
public:
    explicit PageRangesOff(QPrintDialog &dialog)
        : QObject(&dialog)
    {
        for (const char *name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"}) {
            if (QWidget *control = dialog.findChild<QWidget *>(QLatin1String(name))) {
                control->setEnabled(false);
                control->installEventFilter(this);
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *control = static_cast<QWidget *>(watched);
            if (control->isEnabled())
                control->setEnabled(false);
        }
        return false;
    }
};

// Once a dialog is answered, the window it was over has the keyboard again, also without a window
// manager to give it back.
class KeyboardBack {
public:
    explicit KeyboardBack(QWidget *parent)
        : m_window(parent ? parent->window() : nullptr)
    {
    }
    ~KeyboardBack()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->activateWindow();
        // A desktop's own dialog (GTK's) may still be going from the screen, taking the keyboard with it.
        QTimer::singleShot(150, m_window, [window = m_window] {
            if (window && window->isVisible() && !QGuiApplication::focusWindow())
                window->activateWindow();
        });
    }
    KeyboardBack(const KeyboardBack &) = delete;
    KeyboardBack &operator=(const KeyboardBack &) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace

Dialogs::Answer QtDialogs::message(QWidget *parent, const QString &text, const QString &title,
                                   Buttons buttons, Icon icon)
{
    const KeyboardBack keyboardBack(visibleParent(parent));
    QMessageBox box(qtIcon(icon), shownTitle(title), text, QMessageBox::NoButton, visibleParent(parent));
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Answer::Ok;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    case Buttons::SaveDontSaveCancel:
        break;
    }
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Qt's own word for the middle button depends on the desktop ("Discard", "Close without Saving").
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::DontSave;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtDialogs::openFile(QWidget *parent, const FileRequest &request)
{
    const KeyboardBack keyboardBack(visibleParent(parent));
    const QString path = QFileDialog::getOpenFileName(visibleParent(parent), request.title, request.directory,
                                                      qtFileFilter(request.filter));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFile(QWidget *parent, const FileRequest &request)
{
    const KeyboardBack keyboardBack(visibleParent(parent));
    QString start = request.directory;
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + QLatin1Char('/') + request.fileName;
    QFileDialog dialog(visibleParent(parent), request.title, start, qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds the suffix itself, so that it asks about replacing the file that is really written.
    dialog.setDefaultSuffix(request.defaultSuffix);
    QCheckBox *box = nullptr;
    if (!request.checkBox.isEmpty()) {
        // A desktop's own dialog takes no widgets of ours; Qt's does, below its file name and type rows.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            box = new QCheckBox(request.checkBox, &dialog);
            box->setObjectName(QStringLiteral("SaveDialogCheckBox"));
            box->setChecked(request.checkBoxChecked && *request.checkBoxChecked);
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return std::nullopt;
    if (box && request.checkBoxChecked)
        *request.checkBoxChecked = box->isChecked();
    return path;
}

std::optional<Dialogs::PrintChoice> QtDialogs::choosePrinter(QWidget *parent, const PrintRequest &request)
{
    const KeyboardBack keyboardBack(visibleParent(parent));
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(pageSizeOf(request.paper)); // the printer keeps its own paper if it has no such
    printer->setCopyCount(request.copies);
    QPrintDialog dialog(printer.get(), visibleParent(parent));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.selectionOption);
    new PageRangesOff(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintChoice{printer, dialog.printRange() == QAbstractPrintDialog::Selection};
}

namespace {

Dialogs *&installedDialogs()
{
    static Dialogs *installed = nullptr;
    return installed;
}

} // namespace

Dialogs &dialogs()
{
    static QtDialogs qt;
    Dialogs *installed = installedDialogs();
    return installed ? *installed : qt;
}

void installDialogs(Dialogs *dialogs)
{
    installedDialogs() = dialogs;
}

} // namespace tw
