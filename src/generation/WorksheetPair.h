#pragma once

#include "platform/SafeWrite.h"

#include <QByteArray>
#include <QString>

namespace tw {

class RichTextDocument;

// A worksheet and its answer key are saved as a pair: both are written whole before either takes its name,
// and the key carries the identity of its worksheet (the SHA-256 of the worksheet file's bytes) in a hidden
// destination, "{\*\twsheet HEX}", that RTF readers skip. A crash between the two renames, or a worksheet
// changed in a word processor since, leaves a key that does not belong to the worksheet beside it, and it
// is not shown as that worksheet's key.

// The key's RTF with the identity of the worksheet whose RTF is `sheet`.
QByteArray keyWithSheetIdentity(const QByteArray &key, const QByteArray &sheet);

enum class KeyBelonging {
    Belongs,  // the key carries the identity of this very worksheet
    Unmarked, // a key saved before keys carried one, or by another program: taken as the worksheet's
    Foreign,  // the key was saved with another worksheet
};
KeyBelonging keyBelongsToSheet(const QString &keyPath, const QString &sheetPath);

// Writes the worksheet and its key as one (see writeFilesSafely): both, or neither.
WriteResult saveWorksheetPair(const RichTextDocument &sheet, const RichTextDocument &key,
                              const QString &sheetPath, const QString &keyPath);
// Writes a worksheet that has no answer key. A key under the worksheet's key name belongs to whatever was
// saved there before, so it goes in the same write (both, or neither): it would pass for this one's.
WriteResult saveWorksheetAlone(const RichTextDocument &sheet, const QString &sheetPath,
                               const QString &keyPath);

// A worksheet of a set, with its key unless the set shares one.
struct SheetToSave {
    const RichTextDocument *sheet;
    QString sheetPath;
    const RichTextDocument *key = nullptr;
    QString keyPath{};
};
// Writes the worksheets of a set (the levels of one sheet) and their keys as one: all, or none. The
// worksheets take their names first, then the keys, each carrying the identity of the worksheet it comes
// with; a key that several share carries the first's, so that it passes for no other worksheet's key.
WriteResult saveWorksheetSet(const QList<SheetToSave> &sheets);

} // namespace tw
