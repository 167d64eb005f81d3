#pragma once

#include "platform/Paper.h"

#include <QByteArray>

class QTextDocument;

namespace tw::rtf {

// The whole document as RTF, written with standard control words only, so that word processors open it,
// on the given page.
QByteArray writeRtf(const QTextDocument &document, const PageSetup &page);

} // namespace tw::rtf
