#pragma once

#include "ChoiceFrame.h"

#include <array>

class QCheckBox;

namespace tw {

// Activity options: whole numbers and improper fractions (`Check1_0`, `Check1_1` with the captions
// `Label1_0`, `Label1_1`). Value matching and fill-in show one box for both, captioned over two lines.
class ChooseWholeOptions : public ChoiceFrame {
    Q_OBJECT

public:
    explicit ChooseWholeOptions(QWidget *parent = nullptr);

protected:
    void continueClicked() override;

private:
    std::array<QCheckBox *, 2> m_boxes{};
    std::array<CaptionLabel *, 2> m_captions{};
};

} // namespace tw
