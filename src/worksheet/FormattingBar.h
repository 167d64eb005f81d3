#pragma once

#include <QComboBox>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tw {

class RichTextDocument;

// A drop-down box whose entries are chosen from its list (with the mouse, or the arrow keys) while text
// typed into it stays text: Enter or leaving the box chooses nothing, even when the text matches an entry.
// A wheel turned over the box chooses only when the box has the keyboard focus.
class ChoiceBox : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget *parent = nullptr);

signals:
    void entryChosen(int index);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_typing = false; // the line edit is handling a key or losing the focus
    friend class ChoiceBoxEdit;
};

// The formatting controls of the worksheet window's toolbar: colour, font and size boxes, bold, italic and
// underline, and the three alignments, each under its label. They format the document the window shows;
// the three boxes follow the worksheet's selection when the window asks them to.
class FormattingBar : public QWidget {
    Q_OBJECT

public:
    // What the controls act on: the document in view and the widget that shows it; no document when none
    // is in view.
    struct Target {
        RichTextDocument *document = nullptr;
        QWidget *view = nullptr;
    };
    using TargetProvider = std::function<Target()>;

    // The controls are filled here, once: colour "Black", font "Courier New", size "12".
    explicit FormattingBar(TargetProvider visibleDocument, QWidget *parent = nullptr);

    // The boxes show the formatting of the document's selection where the selection has one value.
    void followSelection(const RichTextDocument &document);
    // The colour box reads "Black" with no entry chosen, as after following black text.
    void showBlack();

    // The controls, left to right, as the keyboard goes through them.
    const QList<QWidget *> &controls() const { return m_controls; }

    struct ColorEntry {
        const char *name;
        quint32 value; // red in the low byte
    };
    static const ColorEntry Colors[4];

signals:
    // The controls changed the formatting of the document in view: its view shows the document's caret again,
    // so that typing goes on in the formatting just set.
    void formatted();

private:
    void format(const std::function<void(RichTextDocument &)> &change, bool focusDocument);
    void fillFontNames();
    void fillSizes();

    TargetProvider m_visibleDocument;
    ChoiceBox *m_color = nullptr;
    ChoiceBox *m_fontName = nullptr;
    ChoiceBox *m_fontSize = nullptr;
    QList<QWidget *> m_controls;
};

} // namespace tw
