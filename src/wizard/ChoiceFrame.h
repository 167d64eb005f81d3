#pragma once

#include "WizardScreen.h"

#include <QColor>
#include <QFont>
#include <QLabel>

class QLayout;
class QPushButton;
class QVBoxLayout;

namespace tw {

// A caption that acts for the option button or tick box beside it: a click on it is a click on them.
class CaptionLabel : public QLabel {
    Q_OBJECT

public:
    explicit CaptionLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// The common frame of the choice screens: 8940 twips wide, the decorative strip down the left edge, a
// headline across the top, the screen's own controls in the middle, "<<Go Back" and "Continue>>" at the
// bottom.
class ChoiceFrame : public WizardScreen {
    Q_OBJECT

public:
    struct Headline {
        QString text;
        double points;
        bool underline = false;
        QColor colour = Qt::black;
    };

protected:
    // As tall as the screen's row says, 8940 twips wide.
    ChoiceFrame(Screen screen, const Headline &headline, QWidget *parent = nullptr);
    // The headline the screen's row gives it.
    static Headline headlineOf(Screen screen);

    // Where a screen puts its controls, between the headline and the buttons.
    QVBoxLayout *body() const { return m_body; }
    // Fills the body with the screen's controls, centred both ways.
    void centreInBody(QWidget *controls);
    void centreInBody(QLayout *controls);
    QWidget *content() const { return m_content; }
    QLabel *headline() const { return m_headline; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *goBackButton() const { return m_goBack; }

    // Keyboard order: the screen's controls, then "Continue>>", then "<<Go Back".
    void setTabChain(const QList<QWidget *> &controls);

    // "Continue>>": store the screen's choices, then goForward() (or stay with a message).
    virtual void continueClicked() = 0;
    // "<<Go Back": nothing is stored.
    virtual void goBackClicked();

    void keyPressEvent(QKeyEvent *event) override;
    void enterPressed() override { continueClicked(); }

private:
    QWidget *m_content = nullptr;
    QLabel *m_headline = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_goBack = nullptr;
    QPushButton *m_continue = nullptr;
};

// The wizard's answer to an entry it cannot take.
const QString &invalidEntryText();
const QString &invalidEntryTitle();

// The look of the wizard's buttons, set on the parent of a screen's controls (not on the window, so that
// message boxes over the screen keep their own look).
QString wizardControlsStyle();

// The fonts and colours the wizard's controls use.
QFont choiceFont(double points, bool underline = false, bool italic = false);
QPalette withTextColour(QPalette palette, const QColor &colour);
// The font, made smaller in steps until `text`, wrapped at word boundaries, fits into `area` (pixels).
QFont fitWrappedFont(QFont font, const QString &text, QSize area);
// The blue of the captions and the denominator row (24-bit value 16711680).
QColor wizardBlue();
// A 24-bit colour value, red in the low byte.
QColor colourOf(int value);
// The red of the numerator row (24-bit value 255).
QColor wizardRed();

} // namespace tw
