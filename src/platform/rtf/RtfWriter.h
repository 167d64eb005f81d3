#pragma once

#include <QByteArray>

class QTextDocument;

namespace tw::rtf {

// The whole document as RTF, written with standard control words only, so that word processors open it.
QByteArray writeRtf(const QTextDocument &document);

} // namespace tw::rtf
