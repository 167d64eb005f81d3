#pragma once

#include <QPixmap>
#include <QWidget>

namespace tw {

// The full-screen backdrop behind the wizard's screens for the whole pass. It takes no input.
class WizBack : public QWidget {
    Q_OBJECT

public:
    explicit WizBack(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    QPixmap m_scaledBackground;
};

} // namespace tw
