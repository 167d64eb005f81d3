#pragma once

#include "generation/ActivitySettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace tw {

// The automatic clip-art choices in the order of the option screen's list: the key kept on line 4 of the
// data file, the list entry, and the picture below the program folder (none for "nopic").
struct ClipartChoice {
    QByteArrayView key;
    QStringView entry;
    QStringView picture;
};
std::span<const ClipartChoice> clipartChoices();

// The list position of a key; the comparison is exact, so "PIC1" is no key.
std::optional<int> clipartPosition(QByteArrayView key);

// Line 4 into the options: "nopic" turns the clip art off (its path stays), "pic1" ... "pic4" turn it on
// with that picture of the program folder; anything else changes nothing.
void applyClipartKey(QByteArrayView key, AppSettings &settings);

// The program's data file "twfdata.dat": lines of bytes in the 8-bit code page, each ended by CR LF. The
// lines are kept as read, byte for byte, so that writing the file back changes only what was changed.
class DataFile {
public:
    static constexpr int ClipartLine = 4;
    static constexpr int WordProcessorLine = 3;

    static QString path();
    static QString deliveredPath();

    // Makes sure the data file exists: at the first start the delivered "twfdata.new" becomes
    // "twfdata.dat". False when neither exists or the rename fails.
    static bool ensureExists();

    // Reads every line. False, with the lines left empty, when the file cannot be opened or read.
    bool read();
    // Replaces the file with the lines, each followed by CR LF; an error leaves the old file whole.
    bool write() const;

    const QList<QByteArray> &lines() const { return m_lines; }
    // Line `number`, counted from 1; nothing when the file is shorter.
    std::optional<QByteArray> line(int number) const;
    // False when the file has fewer lines: a line is never made up to fill a gap.
    bool setLine(int number, const QByteArray &text);

    QString errorString() const { return m_error; }

private:
    QList<QByteArray> m_lines;
    mutable QString m_error;
};

// The worksheets folder of the program folder, found without regard to letter case or else created.
// Empty when it cannot be created.
QString ensureWorksheetsFolder();

} // namespace tw
