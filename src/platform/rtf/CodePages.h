#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tw::rtf {

// The two single-byte code pages the program writes: Windows ANSI (1252) for ordinary fonts and the OEM
// code page 437 for fonts with character set 255 ("Terminal"), whose box-drawing characters draw the
// fraction strips. Other code pages a reader meets are left to Qt's decoders.
enum class CodePage { Windows1252 = 1252, Oem437 = 437 };

// The character of byte b (any byte; bytes below 128 are ASCII in both).
char16_t decodeByte(CodePage page, unsigned char b);
// The byte of character c, or nothing when the code page has no such character.
std::optional<unsigned char> encodeChar(CodePage page, char16_t c);

} // namespace tw::rtf
