#pragma once

#include "ChooseOneFrame.h"

namespace tw {

// Fraction strips: do students colour in the strip, or write the fraction it shows?
class ChooseFillStrips : public ChooseOneFrame {
    Q_OBJECT

public:
    explicit ChooseFillStrips(QWidget *parent = nullptr);

protected:
    void continueClicked() override;
};

} // namespace tw
