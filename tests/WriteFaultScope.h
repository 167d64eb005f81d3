#pragma once

// Faults for the safe-write path while a scope lasts, and what a failed write must leave behind.

#include "platform/SafeWrite.h"

#include <QDir>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cerrno>

Q_DECLARE_METATYPE(tw::WriteFaults)

class WriteFaultScope {
public:
    explicit WriteFaultScope(const tw::WriteFaults &faults) { tw::setWriteFaults(&faults); }
    ~WriteFaultScope() { tw::setWriteFaults(nullptr); }
    WriteFaultScope(const WriteFaultScope &) = delete;
    WriteFaultScope &operator=(const WriteFaultScope &) = delete;
};

// The faults a write can meet, each with the reason the user is given. A table for Qt Test's _data().
struct WriteFaultCase {
    const char *name;
    tw::WriteFaults faults;
    QString reason;
};

inline QList<WriteFaultCase> writeFaultCases()
{
    tw::WriteFaults shortWrite;
    shortWrite.bytesUntilFull = 10; // the first bytes go in, the rest finds the disk full
    tw::WriteFaults full;
    full.bytesUntilFull = 0;
    tw::WriteFaults sync;
    sync.failSync = true;
    tw::WriteFaults rename;
    rename.failRename = true;
    // The system's own errors, met inside the calls: what the code makes of a real failure.
    tw::WriteFaults noFile;
    noFile.failure = tw::CallFailure{tw::SystemCall::Create, 1, ENOSPC};
    tw::WriteFaults writeError;
    writeError.failure = tw::CallFailure{tw::SystemCall::Write, 1, EIO};
    tw::WriteFaults close;
    close.failure = tw::CallFailure{tw::SystemCall::Close, 1, EIO};
    tw::WriteFaults crossDevice;
    crossDevice.failure = tw::CallFailure{tw::SystemCall::Rename, 0, EXDEV};
    return {
        {"short write", shortWrite, QStringLiteral("No space left on device.")},
        {"disk full", full, QStringLiteral("No space left on device.")},
        {"sync fails", sync, QStringLiteral("Input/output error.")},
        {"rename fails", rename, QStringLiteral("Permission denied.")},
        {"no room for a new file", noFile, QStringLiteral("No space left on device.")},
        {"write error", writeError, QStringLiteral("Input/output error.")},
        {"close reports a lost write", close, QStringLiteral("Input/output error.")},
        {"rename across devices", crossDevice, QStringLiteral("Invalid cross-device link.")},
    };
}

// The columns "faults" and "reason" with a row for every fault, for a writer's test of its own.
inline void addWriteFaultRows()
{
    QTest::addColumn<tw::WriteFaults>("faults");
    QTest::addColumn<QString>("reason");
    for (const WriteFaultCase &fault : writeFaultCases())
        QTest::newRow(fault.name) << fault.faults << fault.reason;
}

// Every entry of a folder, hidden ones too: a failed write must leave no temporary file behind.
inline QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
