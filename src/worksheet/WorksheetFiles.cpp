#include "WorksheetFiles.h"

#include "QuizForm.h"

#include "generation/ActivitySettings.h"
#include "generation/WorksheetFileNames.h"
#include "generation/WorksheetPair.h"
#include "platform/Dialogs.h"
#include "platform/PdfExport.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeWrite.h"
#include "platform/SystemShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>

namespace tw {

namespace {

const QString WorksheetFilter = QStringLiteral("Worksheets (*.rtf)|*.rtf");
constexpr QStringView RtfExtension = u".rtf";
constexpr QStringView PdfExtension = u".pdf";

// Long enough for any heading a teacher types, short enough that the name and its extension stay within
// the 255 bytes a Linux file name may have, whatever the characters.
constexpr qsizetype LongestName = 80;

void warn(QWidget *parent, const QString &text)
{
    dialogs().message(parent, text, {}, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Windows refuses these names whatever their extension.
bool isReservedDeviceName(const QString &name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL")};
    if (devices.contains(base))
        return true;
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

void trimEnds(QString &name)
{
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    // Windows drops trailing dots and blanks, so a name ending in them would not be the name asked for.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
}

// Where the file dialogs start: the folder of the worksheet's file (or of its earlier version), or the
// worksheets folder.
QString startFolder(const QuizForm &window)
{
    const QString folder = window.fileFolder();
    return folder.isEmpty() ? ensureWorksheetsFolder() : folder;
}

// The worksheet's own name: its file's without extension, else its heading, with its level when it is one
// of several ("Heading-level2"), as the batch tool names them.
QString ownName(const QuizForm &window)
{
    const QString file = window.fileName();
    if (!file.isEmpty())
        return QFileInfo(file).completeBaseName();
    const int level = window.levelPlace().level;
    return level > 0 ? activitySettings().heading + QStringLiteral("-level%1").arg(level)
                     : activitySettings().heading;
}

// The name the save dialogs suggest, without extension: a file keeps its name; a heading is made fit.
QString worksheetName(const QuizForm &window)
{
    if (!window.fileName().isEmpty())
        return ownName(window);
    return WorksheetFiles::handOffFileName(ownName(window)).chopped(RtfExtension.size());
}

// A name typed without any extension gets the dialog's own; one with an extension is kept as typed, and so
// is the name of a device or folder: "/dev/full" is that device (refused), not a new "/dev/full.rtf".
QString withDefaultExtension(const QString &path, QStringView extension)
{
    return QFileInfo(path).suffix().isEmpty() && !namesOtherThanAFile(path) ? path + extension.toString()
                                                                            : path;
}

// True when the file at `path` holds exactly `bytes`.
bool holds(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).size() != bytes.size())
        return false;
    QFile file;
    return openRegularFileForReading(file, path) && file.readAll() == bytes;
}

// Asks before a save replaces files, naming every one: the worksheet, its key, and a key that goes because
// the worksheet saved now has none. True when the teacher agrees or nothing would be replaced.
bool mayReplace(QWidget *parent, const QStringList &files, const QString &keyThatGoes = {})
{
    // What is no file (a device, a folder) is not replaced: the write refuses it with the reason.
    QStringList existing;
    for (const QString &file : files)
        if (isRegularFile(file))
            existing << shown(file);
    const bool keyGoes = !keyThatGoes.isEmpty() && isRegularFile(keyThatGoes);
    if (keyGoes)
        existing << shown(keyThatGoes);
    if (existing.isEmpty())
        return true;
    QString text = existing.size() == 1
                       ? QStringLiteral("%1 already exists.").arg(existing.constFirst())
                       : QStringLiteral("These files already exist:\n%1").arg(existing.join(u'\n'));
    if (keyGoes)
        text += QStringLiteral("\n\nThis worksheet has no answer key, so the answer key saved under its name "
                               "before is removed: it belongs to another worksheet.");
    text += existing.size() == 1 ? QStringLiteral("\n\nDo you want to replace it?")
                                 : QStringLiteral("\n\nDo you want to replace them?");
    static const QString title = QStringLiteral("Replace Files?");
    return dialogs().message(parent, text, title, Dialogs::Buttons::YesNo, Dialogs::Icon::Warning) ==
           Dialogs::Answer::Yes;
}

// The document's page on the chosen printer: the paper chosen in the dialog (which started with the
// document's own), the document's margins where the printer allows them, and its orientation. The print
// job is named after the worksheet.
void setUpPage(QPrinter &printer, const PageSetup &document, const QString &jobName)
{
    printer.setDocName(jobName);
    printer.setPageOrientation(document.orientation);
    QPageLayout page = printer.pageLayout();
    page.setUnits(QPageLayout::Point);
    const QMarginsF least = page.minimumMargins();
    const QMarginsF wanted = pageLayoutOf(document).margins(QPageLayout::Point);
    printer.setPageMargins(
        QMarginsF(std::max(wanted.left(), least.left()), std::max(wanted.top(), least.top()),
                  std::max(wanted.right(), least.right()), std::max(wanted.bottom(), least.bottom())),
        QPageLayout::Point);
}

} // namespace

QString WorksheetFiles::handOffFileName(const QString &heading)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString name;
    name.reserve(heading.size());
    for (const QChar c : heading) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            name += QLatin1Char(' ');
        else if (refused.contains(c))
            name += QLatin1Char('-');
        else
            name += c;
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    trimEnds(name);
    if (name.size() > LongestName) {
        name.truncate(LongestName);
        if (name.back().isHighSurrogate())
            name.chop(1);
        trimEnds(name);
    }
    if (name.isEmpty())
        name = QStringLiteral("Worksheet");
    if (isReservedDeviceName(name)) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        name.insert(dot < 0 ? name.size() : dot, QLatin1Char('_'));
    }
    return name + RtfExtension.toString();
}

void WorksheetFiles::reportUnreadable(QWidget *parent, const QString &path, const QString &reason)
{
    static const QString unreadable =
        QStringLiteral("This file could not be opened as a worksheet:\n%1\n\n%2");
    warn(parent, unreadable.arg(shown(path), reason));
}

void WorksheetFiles::reportPartlyRead(QWidget *parent, const QString &path, const QString &warning)
{
    warn(parent, QStringLiteral("%1\n\n%2").arg(shown(path), warning));
}

void WorksheetFiles::open()
{
    if (!m_window.mayDiscardWork())
        return;
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Open a Saved Worksheet");
    request.filter = WorksheetFilter;
    request.directory = startFolder(m_window);
    const std::optional<QString> path = dialogs().openFile(&m_window, request);
    if (!path)
        return;
    const QString file = QFileInfo(*path).absoluteFilePath();
    QString error;
    if (!m_window.loadWorksheet(file, &error))
        reportUnreadable(&m_window, file, error);
}

bool WorksheetFiles::save()
{
    // A worksheet that has its file goes back into it, as in every editor; a new one is asked a name.
    const QString file = m_window.fileName();
    return file.isEmpty() ? saveAs() : saveTo(file, false);
}

bool WorksheetFiles::saveAs()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Save Worksheet");
    request.filter = WorksheetFilter;
    request.directory = startFolder(m_window);
    request.fileName = worksheetName(m_window) + RtfExtension.toString();
    request.defaultSuffix = RtfExtension.mid(1).toString();
    request.askBeforeReplacing = false; // asked below, naming the key too
    const bool withKey = m_window.answersAvailable();
    for (;;) {
        const std::optional<QString> chosen = dialogs().saveFile(&m_window, request);
        if (!chosen)
            return false;
        const QString path = withDefaultExtension(*chosen, RtfExtension);
        const QString keyPath = answerKeyPath(path, RtfExtension);
        if (withKey ? mayReplace(&m_window, {path, keyPath}) : mayReplace(&m_window, {path}, keyPath))
            return saveTo(path, true);
        // No: back to the dialog, at the name chosen, as a dialog's own question does.
        request.directory = QFileInfo(path).absolutePath();
        request.fileName = QFileInfo(path).fileName();
    }
}

bool WorksheetFiles::saveTo(const QString &path, bool replacingAsked)
{
    static const QString notSaved = QStringLiteral("The worksheet could not be saved as\n%1\n\n%2");
    const QString keyPath = answerKeyPath(path, RtfExtension);
    if (!m_window.answersAvailable()) {
        // A key of another worksheet under this name goes with the same write: it would pass for this
        // one's. Back into its own file, the worksheet asks first about that key alone.
        if (!replacingAsked && !mayReplace(&m_window, {}, keyPath))
            return false;
        const WriteResult written = saveWorksheetAlone(m_window.quizBox(), path, keyPath);
        if (!written) {
            static const QString keyStays = QStringLiteral(
                "The worksheet has not been saved, because the answer key saved under its name "
                "before could not be removed:\n%1\n\n%2");
            warn(&m_window, (written.failedPath == keyPath ? keyStays : notSaved)
                                .arg(shown(written.failedPath), written.error));
            return false;
        }
        m_window.markSaved(path, false);
        return true;
    }
    // The worksheet and its key are saved together or not at all: a new sheet beside an old key would
    // show the wrong answers.
    static const QString keyNotSaved = QStringLiteral(
        "The worksheet has not been saved, because its answer key could not be saved as\n%1\n\n%2");
    const WriteResult written = saveWorksheetPair(m_window.quizBox(), m_window.answerBox(), path, keyPath);
    if (!written) {
        const bool keyFailed = written.failedPath == keyPath;
        warn(&m_window, (keyFailed ? keyNotSaved : notSaved).arg(shown(written.failedPath), written.error));
        return false;
    }
    m_window.markSaved(path, true);
    return true;
}

void WorksheetFiles::saveAsPdf()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Save as PDF");
    request.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    request.directory = startFolder(m_window);
    request.fileName = worksheetName(m_window) + PdfExtension.toString();
    request.defaultSuffix = PdfExtension.mid(1).toString();
    // With an answer key the teacher may have both in one file, to print or send as one.
    bool onePdf = false;
    if (m_window.answersAvailable()) {
        request.checkBox = QStringLiteral("Worksheet and answer key in one PDF file");
        request.checkBoxChecked = &onePdf;
    }
    request.askBeforeReplacing = false; // asked below, naming the key's PDF too
    std::optional<QString> path;
    for (;;) {
        path = dialogs().saveFile(&m_window, request);
        if (!path)
            return;
        if (!hasExtension(*path, PdfExtension) && !namesOtherThanAFile(*path))
            *path += PdfExtension;
        const bool keyOfItsOwn = m_window.answersAvailable() && !onePdf;
        if (mayReplace(&m_window, keyOfItsOwn ? QStringList{*path, answerKeyPath(*path, PdfExtension)}
                                              : QStringList{*path}))
            break;
        request.directory = QFileInfo(*path).absolutePath();
        request.fileName = QFileInfo(*path).fileName();
        request.checkBoxChecked = request.checkBox.isEmpty() ? nullptr : &onePdf;
    }

    static const QString notWritten = QStringLiteral("The PDF file could not be written:\n%1\n\n%2");
    // What was written, and where: the key of two files is found beside the sheet only when it is said.
    const auto tellSaved = [this](const QString &text) {
        static const QString savedTitle = QStringLiteral("Saved as PDF");
        dialogs().message(&m_window, text, savedTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    };
    QString error;
    if (onePdf) {
        const QList<PdfPart> both{{m_window.quizBox().document(), m_window.quizBox().page()},
                                  {m_window.answerBox().document(), m_window.answerBox().page()}};
        if (!writePdf(both, *path, &error)) {
            warn(&m_window, notWritten.arg(shown(*path), error));
            return;
        }
        static const QString savedBoth =
            QStringLiteral("The worksheet and its answer key are saved in one PDF file:\n%1");
        tellSaved(savedBoth.arg(shown(*path)));
        return;
    }
    if (!writePdf(*m_window.quizBox().document(), *path, m_window.quizBox().page(), &error)) {
        warn(&m_window, notWritten.arg(shown(*path), error));
        return;
    }
    static const QString savedSheet = QStringLiteral("The worksheet is saved as PDF:\n%1");
    if (!m_window.answersAvailable()) {
        tellSaved(savedSheet.arg(shown(*path)));
        return;
    }
    const QString keyPath = answerKeyPath(*path, PdfExtension);
    if (!writePdf(*m_window.answerBox().document(), keyPath, m_window.answerBox().page(), &error)) {
        warn(&m_window, notWritten.arg(shown(keyPath), error));
        return;
    }
    static const QString savedKey =
        QStringLiteral("\n\nIts answer key is in a second PDF file beside it:\n%1");
    tellSaved(savedSheet.arg(shown(*path)) + savedKey.arg(shown(keyPath)));
}

void WorksheetFiles::print()
{
    static const QString notPrinted = QStringLiteral("The %1 could not be printed.\n\n%2");
    // Without a printer that works the teacher still gets a sheet to print elsewhere.
    static const QString pdfInstead =
        QStringLiteral("\n\nNo printer may be set up on this computer. You can save the worksheet and its "
                       "answer key as PDF files instead, and print them from another computer. Save them as "
                       "PDF now?");
    const auto offerPdf = [this](const QString &failure) {
        if (dialogs().message(&m_window, failure + pdfInstead, {}, Dialogs::Buttons::YesNo,
                              Dialogs::Icon::Warning) == Dialogs::Answer::Yes)
            saveAsPdf();
    };
    m_window.showWorksheetView();
    Dialogs::PrintRequest request;
    request.selectionOption = true;
    request.copies = 1;
    request.paper = m_window.quizBox().page().paper;
    const std::optional<Dialogs::PrintChoice> choice = dialogs().choosePrinter(&m_window, request);
    if (!choice || !choice->printer)
        return;

    RichTextDocument &quiz = m_window.quizBox();
    if (!choice->selectionOnly) {
        quiz.setSelectionLength(0);
        m_window.showDocumentSelections();
    }
    const QString jobName = worksheetName(m_window);
    setUpPage(*choice->printer, quiz.page(), jobName);
    QString error;
    if (!quiz.printSelection(*choice->printer, &error)) {
        offerPdf(notPrinted.arg(QStringLiteral("worksheet"), error));
        return;
    }

    if (m_window.answersAvailable()) {
        static const QString alsoKey = QStringLiteral("Also Print Answer Key?");
        static const QString alsoKeyTitle = QStringLiteral("Print Answer Key?");
        if (dialogs().message(&m_window, alsoKey, alsoKeyTitle, Dialogs::Buttons::YesNo,
                              Dialogs::Icon::Question) == Dialogs::Answer::Yes) {
            m_window.showAnswerKeyWhilePrinting();
            request.selectionOption = false;
            request.paper = m_window.answerBox().page().paper;
            const std::optional<Dialogs::PrintChoice> keyChoice = dialogs().choosePrinter(&m_window, request);
            if (!keyChoice || !keyChoice->printer) {
                m_window.showWorksheetView();
                return;
            }
            RichTextDocument &answer = m_window.answerBox();
            answer.setSelectionLength(0);
            setUpPage(*keyChoice->printer, answer.page(), jobName + QStringLiteral("(Answer Key)"));
            const bool printed = answer.printSelection(*keyChoice->printer, &error);
            keyChoice->printer->setPageOrientation(QPageLayout::Portrait);
            m_window.showWorksheetView();
            m_window.showDocumentSelections();
            if (!printed) {
                offerPdf(notPrinted.arg(QStringLiteral("answer key"), error));
                return;
            }
        }
    }

    static const QString sent = QStringLiteral("This activity has been sent to your printer.");
    static const QString sentTitle = QStringLiteral("Activity Printed");
    dialogs().message(&m_window, sent, sentTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

QString WorksheetFiles::handOffPath(const QString &folder, const QString &fileName, const QByteArray &rtf)
{
    constexpr int MostCopies = 9999;
    const QDir dir(folder);
    const QString stem = fileName.chopped(RtfExtension.size());
    for (int copy = 1; copy <= MostCopies; ++copy) {
        const QString path = dir.filePath(
            copy == 1 ? fileName : QStringLiteral("%1 (%2)%3").arg(stem).arg(copy).arg(RtfExtension));
        const QFileInfo info(path);
        // A name with an answer key beside it is taken too: opened here again, the copy would show that
        // key, which belongs to another worksheet.
        if (nameIsTaken(answerKeyPath(path, RtfExtension)))
            continue;
        if (!info.exists() && !info.isSymLink())
            return path;
        if (info.isFile() && holds(path, rtf))
            return path;
    }
    return {};
}

void WorksheetFiles::handOff()
{
    const QString folder = ensureWorksheetsFolder();
    if (folder.isEmpty()) {
        static const QString noFolder =
            QStringLiteral("The worksheets folder could not be made in\n%1\n\nso the worksheet cannot be "
                           "handed to your word processor. Save it with File > Save File instead.");
        warn(&m_window, noFolder.arg(shown(worksheetsParent())));
        return;
    }
    const QByteArray rtf = m_window.quizBox().rtf();
    const QString name = handOffFileName(ownName(m_window));
    const QString path = handOffPath(folder, name, rtf);
    static const QString notSaved =
        QStringLiteral("The worksheet could not be saved for your word processor as\n%1\n\n%2");
    if (path.isEmpty()) {
        static const QString taken = QStringLiteral("Every copy of this name is taken. Save it with File > "
                                                    "Save File instead.");
        warn(&m_window, notSaved.arg(shown(QDir(folder).filePath(name)), taken));
        return;
    }
    const WriteResult written = writeFileSafely(path, rtf);
    if (!written) {
        warn(&m_window, notSaved.arg(shown(path), written.error));
        return;
    }
    switch (systemShell().openDocument(path)) {
    case SystemShell::OpenResult::Opened:
        break;
    case SystemShell::OpenResult::NotFound: {
        // Where the copy is, for the teacher to open it some other way.
        static const QString noWordProcessor = QStringLiteral(
            "No default Word Processor found on this machine.\n\nThe worksheet has been saved as\n%1");
        dialogs().message(&m_window, noWordProcessor.arg(shown(path)));
        break;
    }
    case SystemShell::OpenResult::Failed: {
        static const QString notStarted = QStringLiteral("The worksheet has been saved as\n%1\n\nbut your "
                                                         "word processor could not be started to open it.");
        warn(&m_window, notStarted.arg(shown(path)));
        break;
    }
    }
}

} // namespace tw
