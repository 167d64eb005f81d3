#pragma once

#include "ChoiceFrame.h"

#include <QStringList>

class QButtonGroup;

namespace tw {

// A choice screen with one group of option buttons (`Option1_0`, `Option1_1`, ...), each with its caption
// (`Label1_0`, ...) beside it. Exactly one option is always selected.
class ChooseOneFrame : public ChoiceFrame {
    Q_OBJECT

public:
    struct Options {
        QStringList captions;
        double points;
        bool underline = false;
        bool italic = false;
        QColor colour = Qt::black;
    };

    int selectedOption() const;

protected:
    ChooseOneFrame(Screen screen, int heightTwips, const Headline &headline, const Options &options,
                   int selected, QWidget *parent = nullptr);

private:
    QButtonGroup *m_group = nullptr;
};

} // namespace tw
