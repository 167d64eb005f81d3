// libFuzzer target for saving what was opened: any bytes the reader accepts are written, read again and
// written again. The second reading must succeed and give the same text, and the second writing the same
// file: what a teacher opens and saves, and opens and saves again, does not change.

#include "FuzzApplication.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QByteArray>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startFuzzApplication("fuzz_rtfroundtrip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument read;
    if (!tw::rtf::readRtf(bytes, read))
        return 0;
    const QByteArray written = tw::rtf::writeRtf(read, tw::PageSetup{});
    QTextDocument again;
    QString error;
    if (!tw::rtf::readRtf(written, again, &error))
        __builtin_trap(); // the program cannot open what it saved
    if (again.toRawText() != read.toRawText())
        __builtin_trap(); // text changed on the way
    if (tw::rtf::writeRtf(again, tw::PageSetup{}) != written)
        __builtin_trap(); // formatting changed on the way
    return 0;
}
