#include "WorksheetFiles.h"

#include "QuizForm.h"

#include "generation/ActivitySettings.h"
#include "generation/WorksheetFileNames.h"
#include "generation/WorksheetPage.h"
#include "generation/WorksheetPair.h"
#include "platform/Dialogs.h"
#include "platform/PdfExport.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeWrite.h"
#include "platform/SystemShell.h"
#include "platform/rtf/RtfWriter.h"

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

// The worksheet's page on the chosen printer: its paper, the worksheet's margins where the printer allows
// them, and the orientation. The print job is named after the worksheet.
void setUpPage(QPrinter &printer, QPageLayout::Orientation orientation, const QString &jobName)
{
    printer.setDocName(jobName);
    printer.setPageOrientation(orientation);
    QPageLayout page = printer.pageLayout();
    page.setUnits(QPageLayout::Point);
    const QMarginsF least = page.minimumMargins();
    const QMarginsF wanted = pageLayoutOf(worksheetPage(orientation)).margins(QPageLayout::Point);
    printer.setPageMargins(
        QMarginsF(std::max(wanted.left(), least.left()), std::max(wanted.top(), least.top()),
                  std::max(wanted.right(), least.right()), std::max(wanted.bottom(), least.bottom())),
        QPageLayout::Point);
}

// Worksheets print upright, answer keys across: also a key opened on its own.
QPageLayout::Orientation sheetOrientation(const QuizForm &window)
{
    return window.showsAnswerKeyAlone() ? QPageLayout::Landscape : QPageLayout::Portrait;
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
    return file.isEmpty() ? saveAs() : saveTo(file);
}

bool WorksheetFiles::saveAs()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Save Worksheet");
    request.filter = WorksheetFilter;
    request.directory = startFolder(m_window);
    request.fileName = worksheetName(m_window) + RtfExtension.toString();
    request.defaultSuffix = RtfExtension.mid(1).toString();
    const std::optional<QString> chosen = dialogs().saveFile(&m_window, request);
    if (!chosen)
        return false;
    return saveTo(withDefaultExtension(*chosen, RtfExtension));
}

bool WorksheetFiles::saveTo(const QString &path)
{
    static const QString notSaved = QStringLiteral("The worksheet could not be saved as\n%1\n\n%2");
    QString error;
    if (!m_window.answersAvailable()) {
        if (!m_window.quizBox().saveRtf(path, &error)) {
            warn(&m_window, notSaved.arg(shown(path), error));
            return false;
        }
        m_window.markSaved(path, false);
        return true;
    }
    // The worksheet and its key are saved together or not at all: a new sheet beside an old key would
    // show the wrong answers.
    static const QString keyNotSaved = QStringLiteral(
        "The worksheet has not been saved, because its answer key could not be saved as\n%1\n\n%2");
    const QString keyPath = answerKeyPath(path, RtfExtension);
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
    std::optional<QString> path = dialogs().saveFile(&m_window, request);
    if (!path)
        return;
    if (!hasExtension(*path, PdfExtension) && !namesOtherThanAFile(*path))
        *path += PdfExtension;

    static const QString notWritten = QStringLiteral("The PDF file could not be written:\n%1\n\n%2");
    // What was written, and where: the key of two files is found beside the sheet only when it is said.
    const auto tellSaved = [this](const QString &text) {
        static const QString savedTitle = QStringLiteral("Saved as PDF");
        dialogs().message(&m_window, text, savedTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    };
    QString error;
    if (onePdf) {
        const QList<PdfPart> both{{m_window.quizBox().document(), worksheetPage()},
                                  {m_window.answerBox().document(), worksheetPage(QPageLayout::Landscape)}};
        if (!writePdf(both, *path, &error)) {
            warn(&m_window, notWritten.arg(shown(*path), error));
            return;
        }
        static const QString savedBoth =
            QStringLiteral("The worksheet and its answer key are saved in one PDF file:\n%1");
        tellSaved(savedBoth.arg(shown(*path)));
        return;
    }
    if (!writePdf(*m_window.quizBox().document(), *path, worksheetPage(sheetOrientation(m_window)), &error)) {
        warn(&m_window, notWritten.arg(shown(*path), error));
        return;
    }
    static const QString savedSheet = QStringLiteral("The worksheet is saved as PDF:\n%1");
    if (!m_window.answersAvailable()) {
        tellSaved(savedSheet.arg(shown(*path)));
        return;
    }
    const QString keyPath = answerKeyPath(*path, PdfExtension);
    if (!writePdf(*m_window.answerBox().document(), keyPath, worksheetPage(QPageLayout::Landscape), &error)) {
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
    request.paper = worksheetPaper();
    const std::optional<Dialogs::PrintChoice> choice = dialogs().choosePrinter(&m_window, request);
    if (!choice || !choice->printer)
        return;

    RichTextDocument &quiz = m_window.quizBox();
    if (!choice->selectionOnly) {
        quiz.setSelectionLength(0);
        m_window.showDocumentSelections();
    }
    const QString jobName = worksheetName(m_window);
    setUpPage(*choice->printer, sheetOrientation(m_window), jobName);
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
            const std::optional<Dialogs::PrintChoice> keyChoice = dialogs().choosePrinter(&m_window, request);
            if (!keyChoice || !keyChoice->printer) {
                m_window.showWorksheetView();
                return;
            }
            RichTextDocument &answer = m_window.answerBox();
            answer.setSelectionLength(0);
            setUpPage(*keyChoice->printer, QPageLayout::Landscape, jobName + QStringLiteral("(Answer Key)"));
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
    const QByteArray rtf = rtf::writeRtf(*m_window.quizBox().document(), worksheetPage());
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
        static const QString noWordProcessor =
            QStringLiteral("No default Word Processor found on this machine.");
        dialogs().message(&m_window, noWordProcessor);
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
