#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tw {

// The answer key is saved beside its worksheet: "Quiz 1.rtf" gives "Quiz 1(Answer Key).rtf". Only a name
// that really ends in the extension (in any letter case) loses it; any other name is kept whole, so
// "Fractions" gives "Fractions(Answer Key).rtf" rather than losing the last four letters of the name.
QString answerKeyPath(const QString &worksheetPath, QStringView extension = u".rtf");

// The worksheet an answer key belongs to, by the same rule backwards: "Quiz 1(Answer Key).rtf" gives
// "Quiz 1.rtf". Nothing for a file whose name is not an answer key's.
std::optional<QString> worksheetPathOfKey(const QString &keyPath, QStringView extension = u".rtf");

// True when `path` ends in `extension` ("sheet.RTF" ends in ".rtf").
bool hasExtension(const QString &path, QStringView extension);

// The folder in which the worksheets folder is found or made: the program folder, or the user's documents
// folder (~/Documents).
QString worksheetsParent();

// The worksheets folder, found without regard to letter case (a folder copied from Windows may be
// "Worksheets"); an exact match wins. Empty when there is none.
QString findWorksheetsFolder();
// The same, made (with the folders above it) when there is none; empty when it cannot be made.
QString ensureWorksheetsFolder();

} // namespace tw
