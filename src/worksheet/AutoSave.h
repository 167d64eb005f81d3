#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tw {

class RichTextDocument;

// Work that is in no saved file is kept aside every minute, and at once when the session ends the program
// (SIGTERM, SIGHUP at a logout), so that a program killed or ended without asking loses no edit: the next
// start offers it back. Each run of the program keeps its records in a session of its own, locked while it
// runs, so a second running copy of the program never takes the first one's. A record goes when its work is
// saved or let go.
class AutoSave {
public:
    AutoSave();
    ~AutoSave();
    AutoSave(const AutoSave &) = delete;
    AutoSave &operator=(const AutoSave &) = delete;

    // Keeps the worksheet (and its key, when there is one) aside, with the file it came from or is to be
    // saved as. False when it could not be written (a full disk): the next try may do better.
    bool keep(const RichTextDocument &sheet, const RichTextDocument *key, const QString &fileName);
    // The work is saved or let go: its record goes.
    void drop();

    // What an ended run left: each record's files and the name of the file its work came from.
    struct Record {
        QString sheet;
        QString key; // empty without a key
        QString fileName;
        QString info; // the record's own description file
    };
    static QList<Record> leftBehind();
    // The record whose description file is `info`.
    static std::optional<Record> recordAt(const QString &info);
    // Removes a record that has been opened again (it is kept afresh by its new window) or let go.
    static void discard(const Record &record);

    // The program ends by a signal: the records stay for the next start, whatever the windows do now.
    static void keepRecordsOnExit();
    static bool recordsKeptOnExit();

    // Test seam: this run's session ends as if the program had ended (the records stay, unlocked), and the
    // records are no longer kept on exit.
    static void endSessionForTests();

    // Test seam: the folder of the records (default ~/.local/share/tallyworks/autosave).
    static void setFolder(const QString &folder);
    static QString folder();

private:
    QString m_stem; // the record's files without their endings; empty until the first keep
};

// SIGTERM and SIGHUP: the worksheet windows keep their unsaved work aside, then the program ends without
// asking. Call once the application object exists.
void installEndSignals();

// Every worksheet window keeps its unsaved work aside now.
void keepAllUnsavedWork();

// At the start: when an ended run left unsaved work, asks whether to open it again, and opens each in a
// worksheet window of its own (or lets it go). The number of windows opened.
int offerAutosavedWork();

} // namespace tw
