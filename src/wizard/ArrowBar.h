#pragma once

#include <QAbstractSlider>

namespace tw {

// A small vertical arrow bar beside a value box: the up arrow raises the value by one, the down arrow
// lowers it, and holding an arrow repeats. Up and Down keys and the wheel step it too; the value never
// leaves the range.
class ArrowBar : public QAbstractSlider {
    Q_OBJECT

public:
    explicit ArrowBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Part { None, Up, Down };
    Part partAt(QPoint position) const;
    void stopRepeating();

    Part m_pressed = Part::None;
};

} // namespace tw
