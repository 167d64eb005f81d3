#pragma once

#include "ChoiceFrame.h"

class QLineEdit;

namespace tw {

// The worksheet's heading (box `Text1`), starting with the activity's default heading.
class ChooseHeading : public ChoiceFrame {
    Q_OBJECT

public:
    explicit ChooseHeading(QWidget *parent = nullptr);

protected:
    void continueClicked() override;

private:
    QLineEdit *m_box = nullptr;
};

} // namespace tw
