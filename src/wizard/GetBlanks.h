#pragma once

#include "WizardScreen.h"

#include <array>

class QCheckBox;

namespace tw {

// Which blanks the top of the worksheet prints: Name, Date, Class and Period (`Check1_0` to `Check1_3`).
// "Next>" ends the pass with the wait screen; Escape anywhere returns to the main menu.
class GetBlanks : public WizardScreen {
    Q_OBJECT

public:
    explicit GetBlanks(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterPressed() override { next(); }

private:
    void next();

    std::array<QCheckBox *, 4> m_boxes{};
};

} // namespace tw
