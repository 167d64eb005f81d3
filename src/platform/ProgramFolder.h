#pragma once

#include <QString>
#include <QStringView>

namespace tw {

// The folder that holds the program's pictures and its delivered settings file. It is the executable's
// folder when they lie beside it (a build, or a program folder copied as one unit), else
// PREFIX/share/tallyworks for an executable installed in PREFIX/bin. Tests point it elsewhere.
QString programFolder();

enum class FolderAccess {
    AsFound,  // writable when the user may write to it
    ReadOnly, // as for a user who does not own it, whoever runs the program (tests run as root)
};
// An empty folder returns to the one found from the executable.
void setProgramFolder(const QString &folder, FolderAccess access = FolderAccess::AsFound);

// A path below the program folder; `relative` uses "/" ("images/pic1.jpg").
QString programFile(QStringView relative);

// Whether the program keeps the files it writes (the settings file and the worksheets folder) in the
// program folder, as it always has, because the user may write to it. Otherwise they live in the user's
// own folders: one user's settings are no one else's business, and a program installed for every user
// of the machine has a folder only the administrator may change.
bool programFolderWritable();

// The folder of the settings file twfdata.dat: the program folder, or the user's data folder
// (~/.local/share/tallyworks).
QString settingsFolder();

// The subfolder of `parent` with this name, compared without regard to letter case (a folder copied from
// Windows may be "Worksheets"); an exact match wins. Empty when there is none.
QString findSubfolder(const QString &parent, const QString &name);

} // namespace tw
