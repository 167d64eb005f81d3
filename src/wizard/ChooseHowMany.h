#pragma once

#include "ChoiceFrame.h"

#include <cstdint>
#include <memory>
#include <optional>

class QLineEdit;

namespace tw {

class ChoiceTicks;

// How many problems the worksheet has (box `Text1`, "20" at the start), and under it the tick boxes the pass
// asks on this screen (ChoiceTicks: the working in the answer key, the compact key). Continue checks the
// activity's limit and whether the chosen ranges admit the problems at all.
class ChooseHowMany : public ChoiceFrame {
    Q_OBJECT

public:
    explicit ChooseHowMany(QWidget *parent = nullptr);
    ~ChooseHowMany() override;

    // The problem count a text stands for: a decimal number, rounded down, made positive (-2.5 gives 3).
    // Nothing for text that is not a number or a count beyond 32767.
    static std::optional<std::int16_t> countFromText(QStringView text);

protected:
    void continueClicked() override;

private:
    // What the box takes, for its tooltip and the answer to a count it cannot take.
    static QString limitText();
    void stayOnBox();

    QLineEdit *m_box = nullptr;
    std::unique_ptr<ChoiceTicks> m_ticks;
};

} // namespace tw
