#include "ChooseHeading.h"

#include "RememberedChoices.h"

#include "platform/ScreenInfo.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr QSize BoxTwips{6270, 510};

} // namespace

ChooseHeading::ChooseHeading(QWidget *parent)
    : ChoiceFrame(Screen::ChooseHeading, {QStringLiteral("Type a heading for this worksheet"), 26.25, true},
                  parent)
{
    // A heading the teacher typed last time for this activity, else the activity's own.
    const QString typed = rememberedChoices(activitySettings()).heading;
    m_box = new QLineEdit(typed.isEmpty() ? defaultHeading(activitySettings()) : typed, content());
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setFixedSize(screenPixels(BoxTwips));
    m_box->setFont(choiceFont(18));
    m_box->setAccessibleName(QStringLiteral("Worksheet heading"));

    centreInBody(m_box);

    setTabChain({m_box});
    m_box->setFocus();
    // Typing replaces the suggestion; the arrow keys keep it.
    m_box->selectAll();
}

void ChooseHeading::continueClicked()
{
    activitySettings().heading = m_box->text();
    goForward();
}

} // namespace tw
