#include "RtfReader.h"

namespace tw::rtf {

bool readRtf(const QByteArray &, QTextDocument &, QString *error)
{
    if (error)
        *error = QStringLiteral("Reading RTF files is not available yet.");
    return false;
}

} // namespace tw::rtf
