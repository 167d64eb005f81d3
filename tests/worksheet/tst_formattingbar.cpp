// The formatting controls: filled once, following the worksheet's selection, formatting the document in view
// only when an entry is chosen from a list or a button is clicked.

#include "generation/RichTextDocument.h"
#include "worksheet/FormattingBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <optional>

using namespace tw;

namespace {

struct Run {
    QString text;
    QString font;
    double size;
    quint32 color;
    bool bold = false;
};

void write(RichTextDocument &document, const QList<Run> &runs)
{
    document.setText({});
    for (const Run &run : runs) {
        document.setFontName(run.font);
        document.setFontSize(run.size);
        document.setColor(run.color);
        document.setBold(run.bold);
        document.insertText(run.text);
    }
}

void select(RichTextDocument &document, int start, int length)
{
    document.setSelectionStart(start);
    document.setSelectionLength(length);
}

// The formatting of one character.
QTextCharFormat formatAt(const RichTextDocument &document, int position)
{
    QTextCursor cursor(document.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

using Check = std::function<bool(const RichTextDocument &)>;

} // namespace

Q_DECLARE_METATYPE(QList<Run>)
Q_DECLARE_METATYPE(Check)

class TestFormattingBar : public QObject {
    Q_OBJECT

private:
    // A window with the bar, a view of each document and a box elsewhere to hold the keyboard.
    struct Fixture {
        Fixture()
        {
            quizView = new QTextEdit(&window);
            quizView->setDocument(quiz.document());
            answerView = new QTextEdit(&window);
            answerView->setDocument(answer.document());
            elsewhere = new QLineEdit(&window);
            bar = new FormattingBar(
                [this]() -> FormattingBar::Target {
                    if (!inView)
                        return {};
                    return *inView == &answer ? FormattingBar::Target{&answer, answerView}
                                              : FormattingBar::Target{&quiz, quizView};
                },
                &window);
            // As the window does: the view shows the document's caret after a change.
            QObject::connect(bar, &FormattingBar::formatted, bar, [this] {
                if (inView)
                    (*inView == &quiz ? quizView : answerView)->setTextCursor((*inView)->cursor());
            });
            auto *layout = new QHBoxLayout(&window);
            layout->addWidget(bar);
            layout->addWidget(quizView);
            layout->addWidget(answerView);
            layout->addWidget(elsewhere);
            window.resize(1400, 300);
        }

        template <typename T = QWidget> T *control(const char *name) const
        {
            return bar->findChild<T *>(QLatin1String(name));
        }
        QComboBox *box(const char *name) const { return control<QComboBox>(name); }

        RichTextDocument quiz{RichTextDocument::WorksheetBase};
        RichTextDocument answer{RichTextDocument::AnswerKeyBase};
        std::optional<RichTextDocument *> inView{&quiz};
        QWidget window;
        FormattingBar *bar = nullptr;
        QTextEdit *quizView = nullptr;
        QTextEdit *answerView = nullptr;
        QLineEdit *elsewhere = nullptr;
    };

    std::optional<Fixture> f;

    // Chooses a list entry with the mouse, as the teacher does.
    static void choose(QComboBox *box, int row)
    {
        box->showPopup();
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        QTRY_VERIFY(!list->isVisible());
    }

    static QStringList entries(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

private slots:
    void init()
    {
        f.emplace();
        f->window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f->window));
    }
    void cleanup() { f.reset(); }

    void filledOnce()
    {
        QComboBox *color = f->box("cmbFontColor");
        QComboBox *name = f->box("cmbFontName");
        QComboBox *size = f->box("cmbFontSize");
        QCOMPARE(color->currentText(), QStringLiteral("Black"));
        QCOMPARE(name->currentText(), QStringLiteral("Courier New"));
        QCOMPARE(size->currentText(), QStringLiteral("12"));

        QCOMPARE(entries(color), QStringList({"Black", "Blue", "Red", "Green"}));
        const QStringList sizes = entries(size);
        QCOMPARE(sizes.size(), 33);
        QCOMPARE(sizes.first(), QStringLiteral("10"));
        QCOMPARE(sizes.at(1), QStringLiteral("12"));
        QCOMPARE(sizes.at(sizes.size() - 2), QStringLiteral("72"));
        QCOMPARE(sizes.last(), QStringLiteral("8"));

        // Every font the system offers, sorted without regard to letter case.
        const QStringList names = entries(name);
        for (const QString &family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(family))
                QVERIFY2(names.contains(family), qPrintable(family));
        for (qsizetype i = 1; i < names.size(); ++i)
            QVERIFY2(names[i - 1].compare(names[i], Qt::CaseInsensitive) <= 0, qPrintable(names[i]));

        for (const char *button :
             {"BoldButton", "ItalicButton", "UnderlineButton", "Command3", "Command2", "Command1"})
            QVERIFY(f->control<QPushButton>(button));
        QCOMPARE(f->control<QPushButton>("BoldButton")->text(), QStringLiteral("B"));
        QCOMPARE(f->control<QPushButton>("Command3")->text(), QStringLiteral("<"));
        QCOMPARE(f->control<QPushButton>("Command2")->text(), QStringLiteral("C"));
        QCOMPARE(f->control<QPushButton>("Command1")->text(), QStringLiteral(">"));
    }

    void followSelection_data()
    {
        QTest::addColumn<QList<Run>>("runs");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("color");
        QTest::addColumn<int>("colorEntry");

        const QString times = QStringLiteral("Times New Roman");
        const QString arial = QStringLiteral("Arial");
        // The boxes start as filled: "12", "Courier New", "Black" (entry 0).
        QTest::newRow("size that is not in the list")
            << QList<Run>{{"abc", times, 14.25, 0}} << 1 << 0 << "14.25" << times << "Black" << -1;
        QTest::newRow("blue") << QList<Run>{{"abc", arial, 18, 16711680}} << 2 << 0 << "18" << arial << "Blue"
                              << 1;
        QTest::newRow("red") << QList<Run>{{"abc", arial, 10, 255}} << 0 << 3 << "10" << arial << "Red" << 2;
        QTest::newRow("green") << QList<Run>{{"abc", arial, 10, 65280}} << 1 << 1 << "10" << arial << "Green"
                               << 3;
        QTest::newRow("colour outside the four leaves the box")
            << QList<Run>{{"abc", arial, 10, 8388608}} << 1 << 0 << "10" << arial << "Black" << 0;
        QTest::newRow("two fonts leave the font box")
            << QList<Run>{{"ab", arial, 16, 255}, {"cd", times, 16, 255}} << 0 << 4 << "16"
            << "Courier New"
            << "Red" << 2;
        QTest::newRow("two sizes leave the size box")
            << QList<Run>{{"ab", arial, 10, 65280}, {"cd", arial, 20, 65280}} << 1 << 2 << "12" << arial
            << "Green" << 3;
        QTest::newRow("two colours leave the colour box")
            << QList<Run>{{"ab", arial, 10, 255}, {"cd", arial, 10, 65280}} << 0 << 4 << "10" << arial
            << "Black" << 0;
    }
    void followSelection()
    {
        QFETCH(QList<Run>, runs);
        QFETCH(int, start);
        QFETCH(int, length);
        write(f->quiz, runs);
        select(f->quiz, start, length);
        f->quiz.document()->setModified(false);
        QSignalSpy formatted(f->bar, &FormattingBar::formatted);

        f->bar->followSelection(f->quiz);

        QTEST(f->box("cmbFontSize")->currentText(), "size");
        // The size list opens at the size shown, or at no entry for a size it does not hold.
        QComboBox *size = f->box("cmbFontSize");
        QCOMPARE(size->currentIndex(), size->findText(size->currentText()));
        QTEST(f->box("cmbFontName")->currentText(), "font");
        QTEST(f->box("cmbFontColor")->currentText(), "color");
        QTEST(f->box("cmbFontColor")->currentIndex(), "colorEntry");
        // Following formats nothing.
        QVERIFY(!f->quiz.document()->isModified());
        QCOMPARE(formatted.count(), 0);
    }

    void blackChosenAfterFollowingBlack()
    {
        write(f->quiz, {{"abc", "Arial", 12, 0}, {"def", "Arial", 12, 255}});
        f->quiz.setSelectionStart(1);
        f->bar->followSelection(f->quiz);
        QCOMPARE(f->box("cmbFontColor")->currentIndex(), -1);
        QCOMPARE(f->box("cmbFontColor")->currentText(), QStringLiteral("Black"));

        select(f->quiz, 0, 6);
        f->bar->followSelection(f->quiz); // mixed colours: the box stays as it is
        choose(f->box("cmbFontColor"), 0);
        QCOMPARE(f->quiz.color(), std::optional<quint32>(0));
    }

    void controlsFormatTheSelection_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("entry"); // -1: a button, clicked
        QTest::addColumn<Check>("formatted");
        QTest::addColumn<bool>("focusToDocument");

        QTest::newRow("colour blue") << "cmbFontColor" << 1
                                     << Check([](const auto &d) { return d.color() == 16711680u; }) << true;
        QTest::newRow("colour green")
            << "cmbFontColor" << 3 << Check([](const auto &d) { return d.color() == 65280u; }) << true;
        QTest::newRow("size 18") << "cmbFontSize" << 4
                                 << Check([](const auto &d) { return d.fontSize() == 18.0; }) << true;
        QTest::newRow("size 8, the last entry")
            << "cmbFontSize" << 32 << Check([](const auto &d) { return d.fontSize() == 8.0; }) << true;
        // The first font in the list, sorted as the box sorts.
        QStringList families;
        for (const QString &family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(family))
                families << family;
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(families.begin(), families.end(), collator);
        const QString first = families.value(0);
        QTest::newRow("font, the first entry")
            << "cmbFontName" << 0 << Check([first](const auto &d) { return d.fontName() == first; }) << true;
        QTest::newRow("bold") << "BoldButton" << -1 << Check([](const auto &d) { return d.isBold() == true; })
                              << false;
        QTest::newRow("italic") << "ItalicButton" << -1
                                << Check([](const auto &d) { return d.isItalic() == true; }) << false;
        QTest::newRow("underline") << "UnderlineButton" << -1
                                   << Check([](const auto &d) { return d.isUnderline() == true; }) << false;
        QTest::newRow("left") << "Command3" << -1
                              << Check([](const auto &d) { return d.alignment() == TextAlignment::Left; })
                              << false;
        QTest::newRow("centre") << "Command2" << -1
                                << Check([](const auto &d) { return d.alignment() == TextAlignment::Center; })
                                << false;
        QTest::newRow("right") << "Command1" << -1
                               << Check([](const auto &d) { return d.alignment() == TextAlignment::Right; })
                               << false;
    }
    void controlsFormatTheSelection()
    {
        QFETCH(QString, control);
        QFETCH(int, entry);
        QFETCH(Check, formatted);
        QFETCH(bool, focusToDocument);

        // "hello world" in the worksheet's base format, "world" selected; the paragraph starts centred so
        // that every alignment is a change.
        f->quiz.setText(QStringLiteral("hello world"));
        f->quiz.setAlignment(TextAlignment::Center);
        if (control == QLatin1String("Command2"))
            f->quiz.setAlignment(TextAlignment::Right);
        select(f->quiz, 6, 5);
        f->elsewhere->setFocus();
        QTRY_VERIFY(f->elsewhere->hasFocus());
        const QString untouched = f->quiz.document()->toHtml();

        if (entry >= 0) {
            QComboBox *box = f->box(control.toLatin1().constData());
            if (control == QLatin1String("cmbFontName"))
                QVERIFY(box->count() > 0);
            choose(box, entry);
        } else {
            QTest::mouseClick(f->control<QPushButton>(control.toLatin1().constData()), Qt::LeftButton);
        }

        QVERIFY(f->quiz.document()->toHtml() != untouched);
        QVERIFY(formatted(f->quiz));
        // "hello " is as it was.
        select(f->quiz, 0, 5);
        QCOMPARE(f->quiz.fontSize(), std::optional(12.0));
        QCOMPARE(f->quiz.isBold(), std::optional(false));
        QCOMPARE(f->quiz.color(), std::optional<quint32>(0));
        // A choice from a box hands the keyboard to the document; a button leaves it where it was.
        QTRY_COMPARE(QApplication::focusWidget(), focusToDocument ? static_cast<QWidget *>(f->quizView)
                                                                  : static_cast<QWidget *>(f->elsewhere));
    }

    void halfBoldBecomesAllBoldThenAllRegular()
    {
        write(f->quiz, {{"ab", "Arial", 12, 0, true}, {"cd", "Arial", 12, 0, false}});
        select(f->quiz, 0, 4);
        QCOMPARE(f->quiz.isBold(), std::nullopt);
        QPushButton *bold = f->control<QPushButton>("BoldButton");
        QTest::mouseClick(bold, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QVERIFY(formatAt(f->quiz, i).fontWeight() >= QFont::Bold);
        QTest::mouseClick(bold, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QVERIFY(formatAt(f->quiz, i).fontWeight() < QFont::Bold);
    }

    void answerViewFormatsTheAnswerKey()
    {
        f->quiz.setText(QStringLiteral("worksheet"));
        select(f->quiz, 0, 9);
        f->answer.setText(QStringLiteral("answers"));
        select(f->answer, 0, 7);
        const QString worksheet = f->quiz.document()->toHtml();
        f->inView = &f->answer;

        choose(f->box("cmbFontColor"), 2);
        QTest::mouseClick(f->control<QPushButton>("UnderlineButton"), Qt::LeftButton);

        QCOMPARE(f->answer.color(), std::optional<quint32>(255));
        QCOMPARE(f->answer.isUnderline(), std::optional(true));
        QCOMPARE(f->quiz.document()->toHtml(), worksheet);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->answerView));
    }

    void nothingInViewFormatsNothing()
    {
        f->quiz.setText(QStringLiteral("worksheet"));
        select(f->quiz, 0, 9);
        f->inView.reset();
        QSignalSpy formatted(f->bar, &FormattingBar::formatted);
        choose(f->box("cmbFontSize"), 5);
        QTest::mouseClick(f->control<QPushButton>("BoldButton"), Qt::LeftButton);
        QCOMPARE(formatted.count(), 0);
        QCOMPARE(f->quiz.fontSize(), std::optional(12.0));
        QCOMPARE(f->quiz.isBold(), std::optional(false));
    }

    void typedTextAppliesNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveByClick"); // otherwise Enter
        QTest::newRow("13, not in the list, then Enter") << "cmbFontSize"
                                                         << "13" << false;
        QTest::newRow("14, in the list, then Enter") << "cmbFontSize"
                                                     << "14" << false;
        QTest::newRow("14, in the list, then clicking away") << "cmbFontSize"
                                                             << "14" << true;
        QTest::newRow("a colour's name") << "cmbFontColor"
                                         << "Red" << false;
        QTest::newRow("a font's name") << "cmbFontName"
                                       << "Times New Roman" << true;
    }
    void typedTextAppliesNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, leaveByClick);
        if (box == QLatin1String("cmbFontName")) {
            // A name from the list, whatever fonts this system has.
            QComboBox *names = f->box("cmbFontName");
            QVERIFY(names->count() > 1);
            typed = names->itemText(1);
        }
        f->quiz.setText(QStringLiteral("hello"));
        select(f->quiz, 0, 5);
        const QString before = f->quiz.document()->toHtml();
        QSignalSpy formatted(f->bar, &FormattingBar::formatted);

        QComboBox *combo = f->box(box.toLatin1().constData());
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, typed);
        QCOMPARE(combo->currentText(), typed);
        if (leaveByClick)
            QTest::mouseClick(f->elsewhere, Qt::LeftButton);
        else
            QTest::keyClick(combo, Qt::Key_Return);
        f->elsewhere->setFocus();
        QTRY_VERIFY(!combo->hasFocus());

        QCOMPARE(formatted.count(), 0);
        QCOMPARE(f->quiz.document()->toHtml(), before);
    }

    void wheelOverAnUnfocusedBoxChoosesNothing()
    {
        f->quiz.setText(QStringLiteral("hello"));
        select(f->quiz, 0, 5);
        f->elsewhere->setFocus();
        QComboBox *size = f->box("cmbFontSize");
        QWheelEvent wheel(QPointF(5, 5), size->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(size, &wheel);
        QCOMPARE(size->currentText(), QStringLiteral("12"));
        QCOMPARE(f->quiz.fontSize(), std::optional(12.0));
    }

    void boldAtTheCaretTypesBold()
    {
        f->quiz.setText(QStringLiteral("plain "));
        f->quiz.moveCaretToEnd();
        f->quizView->setTextCursor(f->quiz.cursor());
        f->quizView->setFocus();
        QTest::mouseClick(f->control<QPushButton>("BoldButton"), Qt::LeftButton);
        QTest::keyClicks(f->quizView, QStringLiteral("x"));
        QCOMPARE(f->quiz.document()->toPlainText(), QStringLiteral("plain x"));
        QVERIFY(formatAt(f->quiz, 6).fontWeight() >= QFont::Bold);
        QVERIFY(formatAt(f->quiz, 5).fontWeight() < QFont::Bold);
    }
};

QTEST_MAIN(TestFormattingBar)
#include "tst_formattingbar.moc"
