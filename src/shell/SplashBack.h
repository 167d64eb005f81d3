#pragma once

#include <QTimer>
#include <QWidget>

namespace tw {

class Dialogs;
class ScreenInfo;

// The program's first window: a black backdrop over the whole screen, behind the company splash. It checks
// the display while it opens and shows the splash on its first timer tick.
class SplashBack : public QWidget {
    Q_OBJECT

public:
    explicit SplashBack(QWidget *parent = nullptr);

    // Warns about a 256-colour display and about a screen narrower than 800 pixels (12000 twips). The
    // program runs on any display: these are warnings only.
    static void checkDisplay(const ScreenInfo &screen, Dialogs &dialogs);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer m_timer;
};

} // namespace tw
