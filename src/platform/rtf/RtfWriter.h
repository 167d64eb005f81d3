#pragma once

#include "platform/Paper.h"

#include <QByteArray>
#include <QString>

class QTextCharFormat;
class QTextDocument;

namespace tw::rtf {

// The whole document as RTF, written with standard control words only, so that word processors open it,
// on the given page.
QByteArray writeRtf(const QTextDocument &document, const PageSetup &page);

// The letter spacing (twips added to each character, \expndtw) the writer gives text of this font, named
// as the document names it, on this paper: fixed-pitch text is set closer on A4, so that worksheet rows of
// 85 columns fit between the margins in word processors. Printing sets it alike, so that the program's
// pages and a word processor's agree.
int letterSpacingTwips(const QString &fontName, const QTextCharFormat &format, Paper paper);

} // namespace tw::rtf
