#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tw {

// The wait screen at the end of a pass. Its first timer tick, once the screen has been painted, runs the
// composition of the worksheet, which hands over to the worksheet window when it is done.
class PleaseWait : public QWidget {
    Q_OBJECT

public:
    explicit PleaseWait(QWidget *parent = nullptr);

    // What the first tick runs: MakeQuizForm::start. Tests put a stand-in here; an empty one restores it.
    using Composer = std::function<void()>;
    static void setComposer(Composer composer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tick();
    void endPass();

    QTimer m_timer;
    QPixmap m_background;
    bool m_painted = false;
    int m_ticksUnpainted = 0;
};

} // namespace tw
