#include "ArgumentFiles.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

constexpr char16_t FirstEscape = 0xDC80; // stands for byte 0x80; 0xDCFF for byte 0xFF

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none.
qsizetype sequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(byte(at + i)))
            return 0;
    return length;
}

// A low surrogate after a high one is half of a character, never an escaped byte.
bool isEscapedByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= FirstEscape && c <= FirstEscape + 0x7F && !(i > 0 && text[i - 1].isHighSurrogate());
}

QString errorText(int code)
{
    return qt_error_string(code);
}

} // namespace

QString argumentFromBytes(QByteArrayView bytes)
{
    QString result;
    result.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceLength(bytes, at);
        if (length == 0) {
            result += QChar(char16_t(FirstEscape + (static_cast<unsigned char>(bytes[at]) - 0x80)));
            ++at;
        } else {
            result += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
    }
    return result;
}

QByteArray bytesOfArgument(QStringView argument)
{
    QByteArray result;
    result.reserve(argument.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            result += argument.sliced(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (isEscapedByte(argument, i)) {
            flushRun(i);
            result += char(0x80 + (argument[i].unicode() - FirstEscape));
            runStart = i + 1;
        }
    }
    flushRun(argument.size());
    return result;
}

bool hasForeignBytes(QStringView argument)
{
    for (qsizetype i = 0; i < argument.size(); ++i)
        if (isEscapedByte(argument, i))
            return true;
    return false;
}

QString argumentAsText(QString argument)
{
    for (qsizetype i = 0; i < argument.size(); ++i)
        if (isEscapedByte(argument, i))
            argument[i] = QChar::ReplacementCharacter;
    return argument;
}

ArgumentFile::ArgumentFile(QString argument)
    : m_argument(std::move(argument))
{
    const qsizetype slash = m_argument.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        m_folder = QByteArrayLiteral(".");
        m_lastPart = m_argument;
    } else {
        m_folder =
            slash == 0 ? QByteArrayLiteral("/") : bytesOfArgument(QStringView(m_argument).first(slash));
        m_lastPart = m_argument.mid(slash + 1);
    }
}

ArgumentFile::~ArgumentFile()
{
    for (const int descriptor : m_descriptors)
        ::close(descriptor);
    if (m_folderDescriptor >= 0)
        ::close(m_folderDescriptor);
}

std::optional<QString> ArgumentFile::folderPath(QString *error)
{
    if (m_folderDescriptor < 0) {
        m_folderDescriptor = ::open(m_folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folderDescriptor < 0) {
            if (error)
                *error = errorText(errno);
            return std::nullopt;
        }
    }
    return QStringLiteral("/proc/self/fd/%1").arg(m_folderDescriptor);
}

std::optional<QString> ArgumentFile::readablePath(QString *error)
{
    if (!hasForeignBytes(m_argument))
        return m_argument;
    const std::optional<QString> folder = folderPath(error);
    if (!folder)
        return std::nullopt;
    if (!hasForeignBytes(m_lastPart))
        return *folder + QLatin1Char('/') + m_lastPart;
    const int descriptor =
        ::openat(m_folderDescriptor, bytesOfArgument(m_lastPart).constData(), O_PATH | O_CLOEXEC);
    if (descriptor < 0) {
        if (error)
            *error = errorText(errno);
        return std::nullopt;
    }
    m_descriptors << descriptor;
    return QStringLiteral("/proc/self/fd/%1").arg(descriptor);
}

bool ArgumentFile::isFile()
{
    const std::optional<QString> path = readablePath();
    return path && QFileInfo(*path).isFile();
}

bool ArgumentFile::write(const Writer &write, QString *error)
{
    // The safe-write path writes under the argument's very bytes, with every check it makes of a name.
    return write(m_argument, error);
}

} // namespace tw
