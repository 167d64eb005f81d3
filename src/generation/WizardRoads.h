#pragma once

#include <QList>
#include <QString>

namespace tw {

// What a screen of the wizard is made of, which decides the window that shows it.
enum class ScreenKind {
    Menu,    // a menu that starts and ends passes
    Options, // one question answered by one of several option buttons
    Ticks,   // tick boxes, each a choice of its own
    Ranges,  // the number ranges
    Count,   // how many problems
    Heading, // the worksheet's heading
    Blanks,  // the blanks printed at the top
    Wait,    // the wait screen that starts the composition
};

// The windows of a wizard pass, and the menus that start and end it: the one table of them. A screen is
// known by its window's name, under which the window chain shows it; its kind says which window class
// shows it, and its headline and height are its own. An activity's road (Activities.h) is the list of the
// screens it passes through; new screens of an existing kind are rows of the catalogue.
struct Screen {
    QLatin1StringView name;
    ScreenKind kind = ScreenKind::Menu;
    // The headline across the top of an option or tick screen, in Times New Roman bold; the other kinds
    // have their own.
    const char16_t *headline = u"";
    double headlinePoints = 0;
    bool headlineUnderlined = false;
    int headlineColour = 0; // 24-bit, red in the low byte
    int heightTwips = 4785;

    friend bool operator==(const Screen &a, const Screen &b) { return a.name == b.name; }

    static const Screen MainMenu;
    static const Screen MoreActivities;
    static const Screen ChooseFillStrips;
    static const Screen ChooseSkill;
    static const Screen ChooseSkill2;
    static const Screen ChooseSkill1Options1;
    static const Screen ChooseWholeOptions;
    static const Screen ChooseMinMax;
    static const Screen ChooseHowMany;
    static const Screen ChooseHeading;
    static const Screen GetBlanks;
    static const Screen PleaseWait;
};

inline constexpr int WizardBlue = 16711680; // the blue of the captions and the denominator row

inline constexpr Screen Screen::MainMenu{QLatin1StringView("Title")};
inline constexpr Screen Screen::MoreActivities{QLatin1StringView("MoreActivities")};
inline constexpr Screen Screen::ChooseFillStrips{
    QLatin1StringView("ChooseFillStrips"),
    ScreenKind::Options,
    u"Do you want students to fill in the strips or the fraction?",
    20.25,
    false,
    WizardBlue};
inline constexpr Screen Screen::ChooseSkill{QLatin1StringView("ChooseSkill"), ScreenKind::Options,
                                            u"Choose the skill(s) for this worksheet", 20.25, true};
inline constexpr Screen Screen::ChooseSkill2{QLatin1StringView("ChooseSkill2"), ScreenKind::Options,
                                             u"Choose the skill(s) for this worksheet", 20.25, true};
inline constexpr Screen Screen::ChooseSkill1Options1{
    QLatin1StringView("ChooseSkill1Options1"), ScreenKind::Options, u"Choose difficulty level:", 27.75, true};
inline constexpr Screen Screen::ChooseWholeOptions{QLatin1StringView("ChooseWholeOptions"), ScreenKind::Ticks,
                                                   u"Activity Options", 27.75, true};
inline constexpr Screen Screen::ChooseMinMax{
    QLatin1StringView("ChooseMinMax"), ScreenKind::Ranges, u"", 0, false, 0, 4740};
inline constexpr Screen Screen::ChooseHowMany{
    QLatin1StringView("ChooseHowMany"), ScreenKind::Count, u"", 0, false, 0, 4770};
inline constexpr Screen Screen::ChooseHeading{
    QLatin1StringView("ChooseHeading"), ScreenKind::Heading, u"", 0, false, 0, 4770};
inline constexpr Screen Screen::GetBlanks{QLatin1StringView("GetBlanks"), ScreenKind::Blanks};
inline constexpr Screen Screen::PleaseWait{QLatin1StringView("PleaseWait"), ScreenKind::Wait};

// The screens every pass ends with, from the number ranges to the wait screen.
const QList<Screen> &commonRoadEnd();

// Every screen of the wizard: the common end and every screen on an activity's road, each once.
QList<Screen> wizardScreens();

} // namespace tw
