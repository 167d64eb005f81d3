#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace tw {

// The company splash in front of the black backdrop. It gives way to the main menu after 2.5 seconds, or
// at once at a click or a key press.
class CVSplash : public QWidget {
    Q_OBJECT

public:
    explicit CVSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void end();

    QPixmap m_picture;
    QTimer m_timer;
    bool m_ended = false;
};

} // namespace tw
