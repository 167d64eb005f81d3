#include "RtfWriter.h"

#include <QTextDocument>

namespace tw::rtf {

QByteArray writeRtf(const QTextDocument &document)
{
    // Placeholder until the full writer lands: plain text only.
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\n";
    for (const QChar c : document.toPlainText()) {
        if (c == u'\n')
            out += "\\par\n";
        else if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\', out += char(c.unicode());
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    }
    out += "}";
    return out;
}

} // namespace tw::rtf
