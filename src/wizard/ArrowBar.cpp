#include "ArrowBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace tw {

ArrowBar::ArrowBar(QWidget *parent)
    : QAbstractSlider(parent)
{
    setOrientation(Qt::Vertical);
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::WheelFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ArrowBar::sizeHint() const
{
    return {25, 25};
}

ArrowBar::Part ArrowBar::partAt(QPoint position) const
{
    if (!rect().contains(position))
        return Part::None;
    return position.y() < height() / 2 ? Part::Up : Part::Down;
}

void ArrowBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = partAt(event->position().toPoint());
    if (m_pressed == Part::None)
        return;
    const SliderAction action = m_pressed == Part::Up ? SliderSingleStepAdd : SliderSingleStepSub;
    triggerAction(action);
    setRepeatAction(action);
    update();
}

void ArrowBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    stopRepeating();
}

void ArrowBar::focusOutEvent(QFocusEvent *event)
{
    // A message box opening while an arrow is held must not leave the value running.
    stopRepeating();
    QAbstractSlider::focusOutEvent(event);
}

void ArrowBar::hideEvent(QHideEvent *event)
{
    stopRepeating();
    QAbstractSlider::hideEvent(event);
}

void ArrowBar::stopRepeating()
{
    setRepeatAction(SliderNoAction);
    if (m_pressed != Part::None) {
        m_pressed = Part::None;
        update();
    }
}

void ArrowBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int half = height() / 2;
    const struct {
        Part part;
        QRect area;
        QStyle::PrimitiveElement arrow;
        bool possible;
    } halves[] = {
        {Part::Up, QRect(0, 0, width(), half), QStyle::PE_IndicatorArrowUp, value() < maximum()},
        {Part::Down, QRect(0, half, width(), height() - half), QStyle::PE_IndicatorArrowDown,
         value() > minimum()},
    };
    for (const auto &h : halves) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = h.area;
        button.state |= m_pressed == h.part ? QStyle::State_Sunken : QStyle::State_Raised;
        if (!h.possible || !isEnabled())
            button.state &= ~QStyle::State_Enabled;
        button.state &= ~QStyle::State_HasFocus;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        QStyleOption arrow = button;
        const int inset = std::max(2, h.area.width() / 5);
        arrow.rect = h.area.adjusted(inset, 2, -inset, -2);
        style()->drawPrimitive(h.arrow, &arrow, &painter, this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace tw
