#pragma once

// The worksheet window on its own: the shell's fixture (a program folder per test, scripted dialogs and
// shell, a counted quit) with QuizForm registered and stand-ins for the windows it hands over to.

#include "shell/ShellFixture.h"

#include "generation/ActivitySettings.h"
#include "generation/RichTextDocument.h"
#include "handoff/MakeQuizForm.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "worksheet/AutoSave.h"
#include "worksheet/DocumentView.h"
#include "worksheet/QuizForm.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QToolBar>

class WorksheetFixture : public ShellFixture {
public:
    WorksheetFixture()
    {
        tw::installFontSubstitutions();
        tw::windowChain().registerWindow(
            QStringLiteral("QuizForm"), [] { return new tw::QuizForm; }, tw::WindowChain::Role::Main);
        registerStubs({QStringLiteral("Title")}, tw::WindowChain::Role::Main);
        registerStubs({QStringLiteral("WizBack"), QStringLiteral("PleaseWait")});
        QGuiApplication::clipboard()->clear();
        // Unsaved work kept aside goes to this test's folder, never the user's.
        tw::AutoSave::setFolder(path(QStringLiteral("autosave")));
    }

    // A greatest-common-factor sheet, composed and handed over the way the wait screen does it.
    tw::QuizForm *generate(int problems = 12, const QString &heading = QStringLiteral("Factor Practice"))
    {
        tw::ActivitySettings &s = tw::activitySettings();
        s.startPass(tw::ActivityType::GreatestCommonFactor);
        s.numeratorMin = 2;
        s.numeratorMax = 60;
        s.denominatorMin = 1;
        s.denominatorMax = 60;
        s.questionCount = std::int16_t(problems);
        s.heading = heading;
        s.blankName = s.blankDate = true;
        tw::MemoryClipboard clipboard;
        tw::MakeQuizForm::start({7, &clipboard});
        const bool shown =
            QTest::qWaitFor([] { return form() && form()->isVisible(); }, 5000); // 1 ms hand-off
        return shown ? form() : nullptr;
    }

    // A saved worksheet opened from the main menu.
    tw::QuizForm *openSaved(const QString &path)
    {
        tw::savedWorksheetPath() = path;
        tw::activitySettings().operationFamily = QStringLiteral("Saved");
        return qobject_cast<tw::QuizForm *>(tw::windowChain().show(QStringLiteral("QuizForm")));
    }

    // An RTF file written by the program itself: "Saved sheet" in bold Times, then a Courier line.
    QString writeWorksheetFile(const QString &name = QStringLiteral("saved.rtf"))
    {
        tw::RichTextDocument doc(tw::RichTextDocument::WorksheetBase);
        doc.setFontName(QStringLiteral("Times New Roman"));
        doc.setBold(true);
        doc.insertText(u"Saved sheet\n");
        doc.setFontName(QStringLiteral("Courier New"));
        doc.setBold(false);
        doc.insertText(u"1)  3/4 = ___");
        const QString file = path(name);
        doc.saveRtf(file);
        return file;
    }

    static tw::QuizForm *form()
    {
        return qobject_cast<tw::QuizForm *>(tw::windowChain().window(QStringLiteral("QuizForm")));
    }

    template <typename T = QAction> static T *find(const QString &name)
    {
        return form() ? form()->findChild<T *>(name) : nullptr;
    }
    static tw::DocumentView *quizView() { return find<tw::DocumentView>(QStringLiteral("QuizBox")); }
    static tw::DocumentView *answerView() { return find<tw::DocumentView>(QStringLiteral("AnswerBox")); }
    static QAction *toggle() { return find(QStringLiteral("AnswersButton")); }
    static QMenu *editMenu() { return find<QMenu>(QStringLiteral("mnuEdit")); }

    static void trigger(const QString &name)
    {
        QAction *action = find(name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
    }

    static std::shared_ptr<QPrinter> pdfPrinter(const QString &file)
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    }
};
