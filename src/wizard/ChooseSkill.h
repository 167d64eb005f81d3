#pragma once

#include "ChooseOneFrame.h"

namespace tw {

// The operation screens of the two skills buttons: one operation of the family, the other, or both.
class OperationChoice : public ChooseOneFrame {
    Q_OBJECT

protected:
    OperationChoice(Screen screen, const QStringList &captions, Operation first, Operation second,
                    QWidget *parent);
    void continueClicked() override;

private:
    Operation m_first;
    Operation m_second;
};

// Addition, subtraction or both.
class ChooseSkill : public OperationChoice {
    Q_OBJECT

public:
    explicit ChooseSkill(QWidget *parent = nullptr);
};

} // namespace tw
