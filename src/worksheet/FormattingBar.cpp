#include "FormattingBar.h"

#include "generation/RichTextDocument.h"
#include "platform/WindowKit.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWheelEvent>

#include <algorithm>

namespace tw {

// The line edit of a ChoiceBox: whatever the combo box does while it handles a key or loses the focus comes
// from typed text.
class ChoiceBoxEdit : public QLineEdit {
public:
    explicit ChoiceBoxEdit(ChoiceBox *box)
        : QLineEdit(box)
        , m_box(box)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QScopedValueRollback typing(m_box->m_typing, true);
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        const QScopedValueRollback typing(m_box->m_typing, true);
        QLineEdit::focusOutEvent(event);
    }

private:
    ChoiceBox *m_box;
};

ChoiceBox::ChoiceBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setLineEdit(new ChoiceBoxEdit(this));
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_typing)
            emit entryChosen(index);
    });
}

void ChoiceBox::wheelEvent(QWheelEvent *event)
{
    // Scrolling over the toolbar must not reformat the text.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

namespace {

constexpr int SizeBoxDefaultPosition = 1; // "12" in a list sorted as text
const QString DefaultFontName = QStringLiteral("Courier New");

const char *const BarStyle = R"(
QLabel#BarLabel { color: #1b2f52; font-size: 8pt; padding: 0 1px; }
QPushButton {
    color: #1b2f52;
    min-width: 22px;
    max-width: 22px;
    min-height: 20px;
    max-height: 20px;
    padding: 0;
    border: 1px solid #9fb6d6;
    border-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3ecf7);
}
QPushButton:hover { background: rgba(255, 228, 154, 190); border-color: #c49a1c; }
QPushButton:pressed { background: #ffd561; }
QPushButton:focus { border-color: #1f5fb4; }
QPushButton:disabled { color: #8a96a8; border-color: #c9d5e6; }
)";

} // namespace

const FormattingBar::ColorEntry FormattingBar::Colors[4] = {
    {"Black", 0},
    {"Blue", 16711680},
    {"Red", 255},
    {"Green", 65280},
};

FormattingBar::FormattingBar(TargetProvider visibleDocument, QWidget *parent)
    : QWidget(parent)
    , m_visibleDocument(std::move(visibleDocument))
{
    setStyleSheet(QString::fromLatin1(BarStyle));

    m_color = new ChoiceBox(this);
    m_color->setObjectName(QStringLiteral("cmbFontColor"));
    m_fontName = new ChoiceBox(this);
    m_fontName->setObjectName(QStringLiteral("cmbFontName"));
    m_fontSize = new ChoiceBox(this);
    m_fontSize->setObjectName(QStringLiteral("cmbFontSize"));

    const auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // A click formats the text and leaves the keyboard where it was; Tab still reaches the button.
        b->setFocusPolicy(Qt::TabFocus);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    QPushButton *bold = button("BoldButton", QStringLiteral("B"), QStringLiteral("Bold"));
    QPushButton *italic = button("ItalicButton", QStringLiteral("I"), QStringLiteral("Italic"));
    QPushButton *underline = button("UnderlineButton", QStringLiteral("U"), QStringLiteral("Underline"));
    QPushButton *left = button("Command3", QStringLiteral("<"), QStringLiteral("Align Left"));
    QPushButton *centre = button("Command2", QStringLiteral("C"), QStringLiteral("Center"));
    QPushButton *right = button("Command1", QStringLiteral(">"), QStringLiteral("Align Right"));
    for (QPushButton *b : {bold, italic, underline, left, centre, right}) {
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
    }
    // Screen readers name each control by what it does, not by its value ("Black") or its letter ("B").
    setComboBoxName(*m_color, QStringLiteral("Text color"));
    setComboBoxName(*m_fontName, QStringLiteral("Font"));
    setComboBoxName(*m_fontSize, QStringLiteral("Font size"));
    for (QPushButton *b : {bold, italic, underline, left, centre, right})
        b->setAccessibleName(b->toolTip());
    m_controls = {m_color, m_fontName, m_fontSize, bold, italic, underline, left, centre, right};
    for (qsizetype i = 1; i < m_controls.size(); ++i)
        setTabOrder(m_controls[i - 1], m_controls[i]);

    QFont font = italic->font();
    font.setItalic(true);
    italic->setFont(font);
    font = underline->font();
    font.setUnderline(true);
    underline->setFont(font);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    int column = 0;
    const auto add = [&](const QString &text, std::initializer_list<QWidget *> controls, int gapAfter) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("BarLabel"));
        label->setBuddy(*controls.begin());
        grid->addWidget(label, 0, column, 1, int(controls.size()), Qt::AlignLeft | Qt::AlignBottom);
        for (QWidget *control : controls)
            grid->addWidget(control, 1, column++, Qt::AlignLeft | Qt::AlignTop);
        grid->setColumnMinimumWidth(column++, gapAfter);
    };
    add(QStringLiteral("Color:"), {m_color}, 6);
    add(QStringLiteral("Font:"), {m_fontName}, 6);
    add(QStringLiteral("Size:"), {m_fontSize}, 10);
    add(QStringLiteral("Style:"), {bold, italic, underline}, 10);
    add(QStringLiteral("Align:"), {left, centre, right}, 0);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    // Fill once.
    for (const ColorEntry &entry : Colors)
        m_color->addItem(QLatin1String(entry.name));
    m_color->setCurrentIndex(0);
    fillFontNames();
    fillSizes();

    m_color->setFixedWidth(m_color->fontMetrics().horizontalAdvance(QStringLiteral("Green")) + 44);
    m_fontName->setFixedWidth(m_fontName->fontMetrics().horizontalAdvance(QStringLiteral("Times New Roman")) +
                              40);
    m_fontName->view()->setMinimumWidth(m_fontName->width() + 60); // long names show whole in the list
    m_fontSize->setFixedWidth(m_fontSize->fontMetrics().horizontalAdvance(QStringLiteral("14.25")) + 40);

    connect(m_color, &ChoiceBox::entryChosen, this, [this](int index) {
        if (index < 0 || index >= int(std::size(Colors)))
            return;
        const quint32 value = Colors[index].value;
        format([value](RichTextDocument &document) { document.setColor(value); }, true);
    });
    connect(m_fontName, &ChoiceBox::entryChosen, this, [this] {
        const QString name = m_fontName->currentText();
        format([name](RichTextDocument &document) { document.setFontName(name); }, true);
    });
    connect(m_fontSize, &ChoiceBox::entryChosen, this, [this] {
        bool ok = false;
        const double points = m_fontSize->currentText().toDouble(&ok);
        if (!ok || points <= 0)
            return;
        format([points](RichTextDocument &document) { document.setFontSize(points); }, true);
    });
    // A selection only partly formatted reads as unformatted: the first click formats all of it.
    connect(bold, &QPushButton::clicked, this, [this] {
        format([](RichTextDocument &d) { d.setBold(d.isBold() != std::optional(true)); }, false);
    });
    connect(italic, &QPushButton::clicked, this, [this] {
        format([](RichTextDocument &d) { d.setItalic(d.isItalic() != std::optional(true)); }, false);
    });
    connect(underline, &QPushButton::clicked, this, [this] {
        format([](RichTextDocument &d) { d.setUnderline(d.isUnderline() != std::optional(true)); }, false);
    });
    const std::pair<QPushButton *, TextAlignment> alignments[] = {
        {left, TextAlignment::Left}, {centre, TextAlignment::Center}, {right, TextAlignment::Right}};
    for (const auto &[b, where] : alignments)
        connect(b, &QPushButton::clicked, this, [this, alignment = where] {
            format([alignment](RichTextDocument &d) { d.setAlignment(alignment); }, false);
        });
}

void FormattingBar::fillFontNames()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(families.begin(), families.end(), collator);
    families.removeDuplicates();
    m_fontName->addItems(families);
    m_fontName->setCurrentIndex(0);
    m_fontName->setEditText(DefaultFontName);
}

void FormattingBar::fillSizes()
{
    QStringList sizes;
    for (int points = 8; points <= 72; points += 2)
        sizes << QString::number(points);
    sizes.sort(); // as text: "10", "12", ... "72", "8"
    m_fontSize->addItems(sizes);
    m_fontSize->setCurrentIndex(SizeBoxDefaultPosition);
}

void FormattingBar::format(const std::function<void(RichTextDocument &)> &change, bool focusDocument)
{
    const Target target = m_visibleDocument ? m_visibleDocument() : Target{};
    if (!target.document)
        return;
    change(*target.document);
    emit formatted();
    if (focusDocument && target.view)
        target.view->setFocus(Qt::OtherFocusReason);
}

namespace {

// The box reads `text`; its list, when opened, starts at that entry, or at none when the text is not one.
void showText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

} // namespace

void FormattingBar::followSelection(const RichTextDocument &document)
{
    if (const auto size = document.fontSize())
        showText(m_fontSize, QString::number(*size));
    if (const auto name = document.fontName())
        showText(m_fontName, *name);
    if (const auto color = document.color()) {
        if (*color == Colors[0].value) {
            showBlack();
            return;
        }
        for (int i = 1; i < int(std::size(Colors)); ++i)
            if (*color == Colors[i].value)
                m_color->setCurrentIndex(i);
    }
}

void FormattingBar::showBlack()
{
    m_color->setCurrentIndex(-1);
    m_color->setEditText(QLatin1String(Colors[0].name));
}

} // namespace tw
