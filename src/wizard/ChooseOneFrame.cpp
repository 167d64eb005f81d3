#include "ChooseOneFrame.h"

#include "platform/WindowKit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tw {

ChooseOneFrame::ChooseOneFrame(Screen screen, int heightTwips, const Headline &headline,
                               const Options &options, int selected, QWidget *parent)
    : ChoiceFrame(screen, heightTwips, headline, parent)
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(4);
    QFont captionFont = choiceFont(options.points, options.underline, options.italic);
    // A longer caption under a substituted font shrinks rather than running out of the frame.
    const int captionRoom = content()->width() - 60;
    for (const QString &caption : options.captions)
        captionFont = fitFontToWidth(captionFont, caption, captionRoom);

    QList<QWidget *> tabChain;
    for (qsizetype i = 0; i < options.captions.size(); ++i) {
        const QString index = QString::number(i);
        auto *option = new QRadioButton(content());
        option->setObjectName(QStringLiteral("Option1_") + index);
        option->setAccessibleName(options.captions[i]);
        option->setCursor(Qt::PointingHandCursor);
        m_group->addButton(option, static_cast<int>(i));

        auto *label = new CaptionLabel(options.captions[i], content());
        label->setObjectName(QStringLiteral("Label1_") + index);
        label->setFont(captionFont);
        label->setPalette(withTextColour(label->palette(), options.colour));
        connect(label, &CaptionLabel::clicked, option, [option] {
            option->click();
            option->setFocus(Qt::MouseFocusReason);
        });

        rows->addWidget(option, static_cast<int>(i), 0);
        rows->addWidget(label, static_cast<int>(i), 1);
        tabChain << option;
    }
    if (QAbstractButton *initial = m_group->button(selected))
        initial->setChecked(true);

    centreInBody(rows);

    setTabChain(tabChain);
    if (QAbstractButton *checked = m_group->checkedButton())
        checked->setFocus();
}

int ChooseOneFrame::selectedOption() const
{
    return m_group->checkedId();
}

} // namespace tw
