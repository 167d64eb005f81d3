#include "WorksheetPair.h"

#include "RichTextDocument.h"

#include <QCryptographicHash>
#include <QFile>

namespace tw {

namespace {

constexpr QByteArrayView IdentityStart = "{\\*\\twsheet ";
// Where the writer names itself, at the end of the header: the identity follows it.
constexpr QByteArrayView GeneratorGroup = "{\\*\\generator Tallyworks;}\n";

QByteArray identityOf(const QByteArray &sheet)
{
    return QCryptographicHash::hash(sheet, QCryptographicHash::Sha256).toHex();
}

std::optional<QByteArray> readBytes(const QString &path)
{
    QFile file;
    if (!openRegularFileForReading(file, path))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

QByteArray keyWithSheetIdentity(const QByteArray &key, const QByteArray &sheet)
{
    const QByteArray group = IdentityStart.toByteArray() + identityOf(sheet) + "}\n";
    const qsizetype generator = key.indexOf(GeneratorGroup);
    QByteArray marked = key;
    if (generator >= 0)
        return marked.insert(generator + GeneratorGroup.size(), group);
    const qsizetype header = key.indexOf("{\\rtf1");
    return header < 0 ? marked : marked.insert(header + 6, group);
}

KeyBelonging keyBelongsToSheet(const QString &keyPath, const QString &sheetPath)
{
    const std::optional<QByteArray> key = readBytes(keyPath);
    if (!key)
        return KeyBelonging::Unmarked; // reading it will say what is wrong
    const qsizetype at = key->indexOf(IdentityStart);
    if (at < 0)
        return KeyBelonging::Unmarked;
    const qsizetype start = at + IdentityStart.size();
    const qsizetype end = key->indexOf('}', start);
    const std::optional<QByteArray> sheet = readBytes(sheetPath);
    if (end < 0 || !sheet)
        return KeyBelonging::Foreign;
    return key->mid(start, end - start) == identityOf(*sheet) ? KeyBelonging::Belongs : KeyBelonging::Foreign;
}

WriteResult saveWorksheetSet(const QList<SheetToSave> &sheets)
{
    QList<FileToWrite> files;
    QList<FileToWrite> keys;
    for (const SheetToSave &one : sheets) {
        const QByteArray sheetRtf = one.sheet->rtf();
        files.append({one.sheetPath, sheetRtf, {}});
        if (one.key)
            keys.append({one.keyPath, keyWithSheetIdentity(one.key->rtf(), sheetRtf), {}});
    }
    return writeFilesSafely(files + keys);
}

WriteResult saveWorksheetPair(const RichTextDocument &sheet, const RichTextDocument &key,
                              const QString &sheetPath, const QString &keyPath)
{
    const QByteArray sheetRtf = sheet.rtf();
    // The worksheet takes its name first: after a crash between the two, the new worksheet is kept, and the
    // old key beside it does not pass for its key.
    return writeFilesSafely(
        {{sheetPath, sheetRtf, {}}, {keyPath, keyWithSheetIdentity(key.rtf(), sheetRtf), {}}});
}

WriteResult saveWorksheetAlone(const RichTextDocument &sheet, const QString &sheetPath,
                               const QString &keyPath)
{
    FileToWrite staleKey{keyPath, {}, {}};
    staleKey.remove = true;
    return writeFilesSafely({{sheetPath, sheet.rtf(), {}}, staleKey});
}

} // namespace tw
