#pragma once

#include <QString>

// The names under which the window chain knows the program's windows. Windows show and close each other
// by these names only, never by class, and tests find the windows by them.
namespace tw::WindowName {

// Start and main menu, options and about screen.
inline constexpr QLatin1StringView SplashBack{"SplashBack"};
inline constexpr QLatin1StringView CVSplash{"CVSplash"};
inline constexpr QLatin1StringView Title{"Title"};
inline constexpr QLatin1StringView AutoClipWin{"AutoClipWin"};
inline constexpr QLatin1StringView AboutForm{"AboutForm"};

// The wizard's backdrop; its screens are named in their table, generation/WizardRoads.h.
inline constexpr QLatin1StringView WizBack{"WizBack"};

// The worksheet window and the picture picker it opens.
inline constexpr QLatin1StringView QuizForm{"QuizForm"};
inline constexpr QLatin1StringView AddPic{"AddPic"};

} // namespace tw::WindowName
