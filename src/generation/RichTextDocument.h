#pragma once

#include "platform/Paper.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QTextDocument;

namespace tw {

class Clipboard;
struct PictureData;

enum class TextAlignment { Left = 0, Right = 1, Center = 2 };

// The formatted text of a worksheet or its answer key, with one selection, written through a caret:
// writers set the insertion formatting, then insert text at the caret.
//
// Generators write one character at a time with attribute changes in between, so insertion is coalesced:
// characters of equal formatting wait in a pending run that goes into the QTextDocument only when the
// formatting really changes or the document is read or the caret moved. Setting an attribute to the value
// it already has keeps the run going. Every public operation leaves the document as if each call had been
// carried out at once.
class RichTextDocument {
public:
    struct BaseFormat {
        QString fontName;
        double pointSize;
        QPageLayout::Orientation orientation = QPageLayout::Portrait; // of the page it is made for
    };
    static const BaseFormat WorksheetBase; // "Courier New" 12, upright
    static const BaseFormat AnswerKeyBase; // "Times New Roman" 14.25, across

    explicit RichTextDocument(const BaseFormat &base);
    ~RichTextDocument();
    RichTextDocument(const RichTextDocument &) = delete;
    RichTextDocument &operator=(const RichTextDocument &) = delete;

    // The document itself, for views and printing. Reading it sees every inserted character.
    QTextDocument *document() const;

    // Puts `document` in the place of the one held, with the caret at its start and on the run's page, and
    // gives back the one held, for its views to let go of before it goes: a worksheet composed elsewhere
    // comes into the window this way. The new document must belong to this thread.
    std::unique_ptr<QTextDocument> exchangeDocument(std::unique_ptr<QTextDocument> document);

    // Replaces the whole document; the new one is on the run's page (see page()).
    void setText(const QString &text);
    // The whole content as plain text; paragraph breaks read as CR LF, pictures are left out.
    QString text() const;

    void setSelectionStart(int position);
    int selectionStart() const;
    void moveCaretToEnd();
    void setSelectionLength(int length);
    int selectionLength() const;
    QString selectedText() const;
    // Position after the last character.
    int endPosition() const;

    // Replaces the selection. Line feeds (and CR LF, and lone CRs) end paragraphs.
    void insertText(QStringView text);

    void setFontName(const QString &name);
    std::optional<QString> fontName() const;
    void setFontSize(double points);
    std::optional<double> fontSize() const;
    void setBold(bool on);
    std::optional<bool> isBold() const;
    void setItalic(bool on);
    std::optional<bool> isItalic() const;
    void setUnderline(bool on);
    std::optional<bool> isUnderline() const;
    void setColor(quint32 color);
    std::optional<quint32> color() const;
    void setBaselineOffset(int twips);
    std::optional<int> baselineOffset() const;

    void setAlignment(TextAlignment alignment);
    std::optional<TextAlignment> alignment() const;
    void setTabStops(const QList<int> &twips);
    // Paragraph attribute: the paragraph stays on the page of the paragraph after it, when printed and in
    // word processors. A new paragraph takes it over from the one it was split from, as it does alignment.
    void setKeepWithNext(bool keep);
    // Paragraph attributes, taken over by new paragraphs in the same way: the left indent, and a page break
    // before the paragraph.
    void setLeftIndent(int twips);
    void setPageBreakBefore(bool breaks);

    // Inserts a picture at the caret, replacing the selection, as a paste of it does; false when the bytes
    // are not a picture the program reads.
    bool insertPicture(const PictureData &picture);
    // Inserts the clipboard's picture (or, without one, its text) at the caret, replacing the selection.
    // An empty clipboard inserts nothing.
    void pasteFromClipboard(const Clipboard &clipboard);

    // The page the document is written, printed and exported for: the one its file was read with (see
    // rtf::pageSetupOf), else this run's worksheet page in the orientation of its base format.
    PageSetup page() const;
    // Sets it, or with nothing goes back to the run's page.
    void setPage(const std::optional<PageSetup> &page);

    // Reading a file that is not RTF, or cannot be read, leaves the document unchanged and returns false.
    // A file that ends early is read as far as it goes, and `warning` says so (see rtf::readRtf). The
    // document keeps the page the file names.
    bool loadRtf(const QString &path, QString *error = nullptr, QString *warning = nullptr);
    // The same from the bytes of an RTF file: a copy of another document's rtf(), say.
    bool readRtfBytes(const QByteArray &rtf, QString *error = nullptr, QString *warning = nullptr);
    bool saveRtf(const QString &path, QString *error = nullptr) const;
    // The document as an RTF file holds it.
    QByteArray rtf() const;

    // Prints the selection, or the whole document when the selection is empty, as it is formatted on the
    // screen (see printDocument): on the device's page as it is set up.
    bool printSelection(QPagedPaintDevice &device, QString *error = nullptr) const;

    // The selection as a QTextCursor, for a view that shows the document (a caret carries the insertion
    // formatting, so the view types in it); setCursor takes a view's selection back (anchor = selection
    // start) and places the insertion formatting as a caret move does.
    QTextCursor cursor() const;
    void setCursor(const QTextCursor &cursor);

    // Long writes go inside one batch: one edit block, no undo history, layout once at the end.
    class Batch {
    public:
        explicit Batch(RichTextDocument &document);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        RichTextDocument &m_document;
        bool m_undoWasEnabled;
    };

private:
    void flush() const;
    void setInsertFormat(const QTextCharFormat &format);
    // Changes the caret's paragraph, or every paragraph of the selection; nothing when `isDone` says the
    // caret's paragraph is as asked already.
    void changeParagraphs(const std::function<bool(const QTextBlockFormat &)> &isDone,
                          const std::function<void(QTextBlockFormat &)> &change);
    QTextCharFormat formatBefore(int position) const;
    QTextCharFormat resolved(const QTextCharFormat &format) const;
    void changeCharFormat(const std::function<void(QTextCharFormat &)> &change);
    template <typename T>
    std::optional<T> readCharAttribute(const std::function<T(const QTextCharFormat &)> &read) const;

    std::unique_ptr<QTextDocument> m_document;
    QTextCharFormat m_base;
    QPageLayout::Orientation m_orientation;
    std::optional<PageSetup> m_page; // none: the run's page
    QTextCharFormat m_insertFormat;
    bool m_insertFormatChanged = false;
    // Mirrors of two attributes of m_insertFormat that the canvas sets before every character.
    bool m_insertUnderline = false;
    int m_insertBaseline = 0;

    // Coalesced insertion: text that belongs at the caret but is not in m_document yet.
    mutable QTextCursor m_cursor;
    mutable QString m_pending;
    mutable QTextCharFormat m_pendingFormat;
};

} // namespace tw
