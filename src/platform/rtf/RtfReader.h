#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace tw::rtf {

// Replaces the content of `document` by the RTF in `data`. Input is untrusted: on any failure (not RTF,
// damaged, too large) the document is left exactly as it was, false is returned and `error` says why.
bool readRtf(const QByteArray &data, QTextDocument &document, QString *error = nullptr);

} // namespace tw::rtf
