#pragma once

#include <QString>
#include <QStringView>

namespace tw {

// The folder that holds the program: its pictures, its data file and the worksheets folder live there.
// It is the executable's folder unless a test points it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder); // an empty folder returns to the executable's

// A path below the program folder; `relative` uses "/" ("images/pic1.jpg").
QString programFile(QStringView relative);

// The subfolder of the program folder with this name, compared without regard to letter case (a folder
// copied from Windows may be "Worksheets"); an exact match wins. Empty when there is none.
QString findProgramSubfolder(const QString &name);
// The same, made when there is none; empty when it cannot be made.
QString ensureProgramSubfolder(const QString &name);

} // namespace tw
