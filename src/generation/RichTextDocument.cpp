#include "RichTextDocument.h"

#include "WorksheetPage.h"
#include "platform/Clipboard.h"
#include "platform/PdfExport.h"
#include "platform/SafeWrite.h"
#include "platform/TextFormats.h"
#include "platform/pictures/Bitmaps.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace tw {

const RichTextDocument::BaseFormat RichTextDocument::WorksheetBase{QStringLiteral("Courier New"), 12.0};
const RichTextDocument::BaseFormat RichTextDocument::AnswerKeyBase{QStringLiteral("Times New Roman"), 14.25,
                                                                   QPageLayout::Landscape};

namespace {

// A char format as text gets it: the object and picture properties of an image the caret stands after
// must not turn the next letters into pictures.
QTextCharFormat withoutObject(const QTextCharFormat &format)
{
    if (!format.isImageFormat() && !format.hasProperty(QTextFormat::ObjectType) &&
        !format.hasProperty(QTextFormat::ObjectIndex))
        return format;
    QTextCharFormat plain;
    const auto properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const int key = it.key();
        if (key == QTextFormat::ObjectType || key == QTextFormat::ObjectIndex ||
            key == TextProperty::PictureDescription ||
            (key >= QTextFormat::ImageName && key < QTextFormat::FullWidthSelection))
            continue;
        plain.setProperty(key, it.value());
    }
    return plain;
}

bool isBoldWeight(const QTextCharFormat &format)
{
    return format.fontWeight() >= QFont::DemiBold;
}

TextAlignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return TextAlignment::Center;
    if (alignment & Qt::AlignRight)
        return TextAlignment::Right;
    return TextAlignment::Left;
}

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QString plainText(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

} // namespace

RichTextDocument::RichTextDocument(const BaseFormat &base)
    : m_document(std::make_unique<QTextDocument>())
    , m_orientation(base.orientation)
{
    m_base.setFontFamilies(QStringList{base.fontName});
    m_base.setFontPointSize(base.pointSize);
    m_base.setFontWeight(QFont::Normal);
    m_base.setFontItalic(false);
    m_base.setFontUnderline(false);
    QFont font(base.fontName);
    font.setPointSizeF(base.pointSize);
    m_document->setDefaultFont(font);
    m_cursor = QTextCursor(m_document.get());
    m_cursor.setBlockCharFormat(m_base);
    m_insertFormat = m_base;
}

RichTextDocument::~RichTextDocument() = default;

QTextDocument *RichTextDocument::document() const
{
    flush();
    return m_document.get();
}

void RichTextDocument::flush() const
{
    if (m_pending.isEmpty())
        return;
    // A view of the document hears of the insertion at once and may read the document back: the run is out
    // of the pending buffer before it goes in, so it goes in once.
    QString run;
    run.swap(m_pending);
    insertFormattedText(m_cursor, run, m_pendingFormat);
    if (m_pending.isEmpty()) {
        run.truncate(0); // keeps the buffer for the next run
        m_pending.swap(run);
    }
}

QTextCharFormat RichTextDocument::resolved(const QTextCharFormat &format) const
{
    QTextCharFormat result = m_base;
    result.merge(withoutObject(format));
    return result;
}

QTextCharFormat RichTextDocument::formatBefore(int position) const
{
    if (m_document->isEmpty())
        return m_base;
    const QTextBlock block = m_document->findBlock(position);
    if (position > 0 && block.position() == position) // the character before is the paragraph break
        return resolved(block.charFormat());
    QTextCursor probe(m_document.get());
    probe.setPosition(position);
    return resolved(probe.charFormat());
}

std::unique_ptr<QTextDocument> RichTextDocument::exchangeDocument(std::unique_ptr<QTextDocument> document)
{
    flush();
    std::swap(document, m_document);
    m_page.reset();
    m_cursor = QTextCursor(m_document.get());
    setInsertFormat(formatBefore(0));
    return document;
}

void RichTextDocument::setText(const QString &text)
{
    m_page.reset();
    m_pending.clear();
    m_document->clear();
    m_cursor = QTextCursor(m_document.get());
    m_cursor.setBlockFormat(QTextBlockFormat());
    m_cursor.setBlockCharFormat(m_base);
    setInsertFormat(m_base);
    insertText(text);
    flush();
    m_cursor.setPosition(0);
    setInsertFormat(m_base);
}

QString RichTextDocument::text() const
{
    flush();
    QString result;
    result.reserve(m_document->characterCount() + m_document->blockCount());
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block != m_document->begin())
            result += QLatin1String("\r\n");
        QString line = block.text();
        line.remove(QChar::ObjectReplacementCharacter);
        result += line;
    }
    return result;
}

int RichTextDocument::endPosition() const
{
    flush();
    return m_document->characterCount() - 1;
}

void RichTextDocument::setSelectionStart(int position)
{
    flush();
    position = std::clamp(position, 0, endPosition());
    m_cursor.setPosition(position);
    setInsertFormat(formatBefore(position));
}

int RichTextDocument::selectionStart() const
{
    flush();
    return m_cursor.selectionStart();
}

void RichTextDocument::moveCaretToEnd()
{
    setSelectionStart(endPosition());
}

void RichTextDocument::setSelectionLength(int length)
{
    flush();
    const int start = m_cursor.selectionStart();
    const int end = std::clamp(start + std::max(length, 0), start, endPosition());
    m_cursor.setPosition(start);
    m_cursor.setPosition(end, QTextCursor::KeepAnchor);
}

int RichTextDocument::selectionLength() const
{
    flush();
    return m_cursor.selectionEnd() - m_cursor.selectionStart();
}

QString RichTextDocument::selectedText() const
{
    flush();
    return plainText(m_cursor.selectedText());
}

void RichTextDocument::insertText(QStringView text)
{
    if (m_cursor.hasSelection())
        m_cursor.removeSelectedText();
    if (text.isEmpty())
        return;
    if (m_pending.isEmpty() || m_insertFormatChanged) {
        flush();
        m_pendingFormat = m_insertFormat;
        m_insertFormatChanged = false;
    }
    // Line feeds wait in the run like any other text: the document makes each one a paragraph break that
    // carries the run's formatting, and the new paragraph keeps the alignment and tab stops of the one it was
    // split from. A CR LF or a lone CR is one break (a CR that ends one call and an LF that starts the next
    // are two).
    if (!text.contains(u'\r')) {
        m_pending += text;
        return;
    }
    m_pending.reserve(m_pending.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            m_pending += text[i];
            continue;
        }
        m_pending += u'\n';
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
}

void RichTextDocument::setInsertFormat(const QTextCharFormat &format)
{
    m_insertFormat = format;
    m_insertUnderline = format.fontUnderline();
    m_insertBaseline = baselineTwips(format);
    m_insertFormatChanged = true;
}

void RichTextDocument::changeCharFormat(const std::function<void(QTextCharFormat &)> &change)
{
    QTextCharFormat format = m_insertFormat;
    change(format);
    setInsertFormat(format);
    if (!m_cursor.hasSelection())
        return;
    flush();
    const int start = m_cursor.selectionStart();
    const int end = m_cursor.selectionEnd();
    struct Piece {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock block = m_document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                pieces.append({from, to, fragment.charFormat()});
        }
    }
    QTextCursor editor(m_document.get());
    editor.beginEditBlock();
    for (Piece &piece : pieces) {
        change(piece.format);
        editor.setPosition(piece.from);
        editor.setPosition(piece.to, QTextCursor::KeepAnchor);
        editor.setCharFormat(piece.format);
    }
    drawBlanksOnBaseline(*m_document, start, end);
    editor.endEditBlock();
}

template <typename T>
std::optional<T>
RichTextDocument::readCharAttribute(const std::function<T(const QTextCharFormat &)> &read) const
{
    flush();
    if (!m_cursor.hasSelection())
        return read(m_insertFormat);
    const int start = m_cursor.selectionStart();
    const int end = m_cursor.selectionEnd();
    std::optional<T> value;
    for (QTextBlock block = m_document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const T current = read(resolved(fragment.charFormat()));
            if (!value)
                value = current;
            else if (*value != current)
                return std::nullopt;
        }
    }
    if (!value) // only paragraph breaks are selected
        value = read(formatBefore(end));
    return value;
}

void RichTextDocument::setFontName(const QString &name)
{
    if (!m_cursor.hasSelection() && tw::fontName(m_insertFormat) == name)
        return;
    changeCharFormat([&](QTextCharFormat &f) { tw::setFontName(f, name); });
}

std::optional<QString> RichTextDocument::fontName() const
{
    return readCharAttribute<QString>([](const QTextCharFormat &f) { return tw::fontName(f); });
}

void RichTextDocument::setFontSize(double points)
{
    if (!m_cursor.hasSelection() && m_insertFormat.fontPointSize() == points)
        return;
    changeCharFormat([&](QTextCharFormat &f) {
        f.setFontPointSize(points);
        if (const int twips = baselineTwips(f))
            setBaselineTwips(f, twips); // the rendered offset is relative to the size
    });
}

std::optional<double> RichTextDocument::fontSize() const
{
    return readCharAttribute<double>([](const QTextCharFormat &f) { return f.fontPointSize(); });
}

void RichTextDocument::setBold(bool on)
{
    if (!m_cursor.hasSelection() && isBoldWeight(m_insertFormat) == on)
        return;
    changeCharFormat([&](QTextCharFormat &f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

std::optional<bool> RichTextDocument::isBold() const
{
    return readCharAttribute<bool>(isBoldWeight);
}

void RichTextDocument::setItalic(bool on)
{
    if (!m_cursor.hasSelection() && m_insertFormat.fontItalic() == on)
        return;
    changeCharFormat([&](QTextCharFormat &f) { f.setFontItalic(on); });
}

std::optional<bool> RichTextDocument::isItalic() const
{
    return readCharAttribute<bool>([](const QTextCharFormat &f) { return f.fontItalic(); });
}

void RichTextDocument::setUnderline(bool on)
{
    if (!m_cursor.hasSelection()) {
        // The hot path of the canvas flush: a plain comparison when nothing changes.
        if (m_insertUnderline == on)
            return;
        m_insertFormat.setFontUnderline(on);
        m_insertUnderline = on;
        m_insertFormatChanged = true;
        return;
    }
    changeCharFormat([&](QTextCharFormat &f) { f.setFontUnderline(on); });
}

std::optional<bool> RichTextDocument::isUnderline() const
{
    return readCharAttribute<bool>([](const QTextCharFormat &f) { return f.fontUnderline(); });
}

void RichTextDocument::setColor(quint32 color)
{
    if (!m_cursor.hasSelection() && m_insertFormat.hasProperty(QTextFormat::ForegroundBrush) &&
        colorValue(m_insertFormat) == color)
        return;
    changeCharFormat([&](QTextCharFormat &f) { setColorValue(f, color); });
}

std::optional<quint32> RichTextDocument::color() const
{
    return readCharAttribute<quint32>([](const QTextCharFormat &f) { return colorValue(f); });
}

void RichTextDocument::setBaselineOffset(int twips)
{
    if (!m_cursor.hasSelection()) {
        if (m_insertBaseline == twips)
            return;
        setBaselineTwips(m_insertFormat, twips);
        m_insertBaseline = twips;
        m_insertFormatChanged = true;
        return;
    }
    changeCharFormat([&](QTextCharFormat &f) { setBaselineTwips(f, twips); });
}

std::optional<int> RichTextDocument::baselineOffset() const
{
    return readCharAttribute<int>([](const QTextCharFormat &f) { return baselineTwips(f); });
}

void RichTextDocument::setAlignment(TextAlignment alignment)
{
    flush();
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(alignment));
    m_cursor.mergeBlockFormat(format);
}

std::optional<TextAlignment> RichTextDocument::alignment() const
{
    flush();
    const int start = m_cursor.selectionStart();
    const int end = m_cursor.selectionEnd();
    std::optional<TextAlignment> value;
    for (QTextBlock block = m_document->findBlock(start); block.isValid(); block = block.next()) {
        const TextAlignment current = alignmentOf(block.blockFormat().alignment());
        if (!value)
            value = current;
        else if (*value != current)
            return std::nullopt;
        if (block.position() + block.length() > end)
            break;
    }
    return value;
}

void RichTextDocument::setTabStops(const QList<int> &twips)
{
    flush();
    QTextBlockFormat format;
    setTabStopsTwips(format, twips);
    if (twips.isEmpty()) { // merging an empty format would keep the old stops
        for (QTextBlock block = m_document->findBlock(m_cursor.selectionStart()); block.isValid();
             block = block.next()) {
            QTextCursor editor(block);
            QTextBlockFormat cleared = block.blockFormat();
            setTabStopsTwips(cleared, QList<int>());
            editor.setBlockFormat(cleared);
            if (block.position() + block.length() > m_cursor.selectionEnd())
                break;
        }
        return;
    }
    m_cursor.mergeBlockFormat(format);
}

void RichTextDocument::changeParagraphs(const std::function<bool(const QTextBlockFormat &)> &isDone,
                                        const std::function<void(QTextBlockFormat &)> &change)
{
    // Only paragraph formats change. The paragraphs a pending run's breaks make take over the caret
    // paragraph's format, so when that is already as asked the run stays pending: the canvas sets the
    // keep-with-next flag on every row, and a band's blank rows go in as one run. Otherwise a run with a
    // break goes in first, so that the caret is in the paragraph meant.
    if (!m_cursor.hasSelection()) {
        if (isDone(m_cursor.blockFormat()))
            return;
        if (m_pending.contains(u'\n'))
            flush();
        QTextBlockFormat format = m_cursor.blockFormat();
        change(format);
        m_cursor.setBlockFormat(format);
        return;
    }
    flush();
    const int end = m_cursor.selectionEnd();
    for (QTextBlock block = m_document->findBlock(m_cursor.selectionStart()); block.isValid();
         block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        change(format);
        QTextCursor(block).setBlockFormat(format);
        if (block.position() + block.length() > end)
            break;
    }
}

void RichTextDocument::setKeepWithNext(bool keep)
{
    changeParagraphs([keep](const QTextBlockFormat &format) { return keepsWithNext(format) == keep; },
                     [keep](QTextBlockFormat &format) { tw::setKeepWithNext(format, keep); });
}

void RichTextDocument::setLeftIndent(int twips)
{
    const double pixels = double(twips) / TwipsPerPixel;
    changeParagraphs([pixels](const QTextBlockFormat &format) { return format.leftMargin() == pixels; },
                     [pixels](QTextBlockFormat &format) { format.setLeftMargin(pixels); });
}

void RichTextDocument::setPageBreakBefore(bool breaks)
{
    const auto policy = [breaks](const QTextBlockFormat &format) {
        return breaks ? format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore
                      : format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore;
    };
    changeParagraphs(
        [policy](const QTextBlockFormat &format) { return format.pageBreakPolicy() == policy(format); },
        [policy](QTextBlockFormat &format) { format.setPageBreakPolicy(policy(format)); });
}

bool RichTextDocument::insertPicture(const PictureData &picture)
{
    flush();
    if (m_cursor.hasSelection())
        m_cursor.removeSelectedText();
    return tw::insertPicture(m_cursor, picture, m_insertFormat);
}

void RichTextDocument::pasteFromClipboard(const Clipboard &clipboard)
{
    if (const auto picture = clipboard.picture()) {
        flush();
        if (m_cursor.hasSelection())
            m_cursor.removeSelectedText();
        // The picture's own bytes when it has them; what another program put there, as PNG.
        if (picture->encoded.isEmpty() ||
            !tw::insertPicture(m_cursor, {picture->encoded, picture->image.size()}, m_insertFormat))
            tw::insertPicture(m_cursor, {pictures::encodePng(picture->image), picture->image.size()},
                              m_insertFormat);
        return;
    }
    const QString text = clipboard.text();
    if (!text.isEmpty())
        insertText(text);
}

bool RichTextDocument::loadRtf(const QString &path, QString *error, QString *warning)
{
    flush();
    const auto failWith = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    QFile file;
    if (!openRegularFileForReading(file, path, error))
        return false;
    // The first bytes tell an RTF file; anything else is refused before the rest is read.
    QByteArray data = file.read(rtf::SignatureBytes);
    if (file.error() != QFileDevice::NoError)
        return failWith(file.errorString());
    if (!rtf::startsLikeRtf(data, error))
        return false;
    // One byte more than the reader accepts: a huge file is refused without being read whole.
    data += file.read(rtf::ReadLimits{}.inputBytes + 1 - data.size());
    if (file.error() != QFileDevice::NoError)
        return failWith(file.errorString());
    return readRtfBytes(data, error, warning);
}

bool RichTextDocument::readRtfBytes(const QByteArray &data, QString *error, QString *warning)
{
    flush();
    rtf::FilePage filePage;
    if (!rtf::readRtf(data, *m_document, filePage, error, warning))
        return false;
    m_page = filePage.named() ? std::optional(rtf::pageSetupOf(filePage, worksheetPage(m_orientation)))
                              : std::nullopt;
    drawBlanksOnBaseline(*m_document, 0, m_document->characterCount());
    m_cursor = QTextCursor(m_document.get());
    setInsertFormat(formatBefore(0));
    return true;
}

PageSetup RichTextDocument::page() const
{
    return m_page.value_or(worksheetPage(m_orientation));
}

void RichTextDocument::setPage(const std::optional<PageSetup> &page)
{
    m_page = page;
}

QByteArray RichTextDocument::rtf() const
{
    flush();
    return rtf::writeRtf(*m_document, page());
}

bool RichTextDocument::saveRtf(const QString &path, QString *error) const
{
    const WriteResult written = writeFileSafely(path, rtf());
    if (!written && error)
        *error = written.error;
    return written.ok;
}

bool RichTextDocument::printSelection(QPagedPaintDevice &device, QString *error) const
{
    flush();
    if (!m_cursor.hasSelection())
        return printDocument(*m_document, device, error);

    QTextDocument part;
    part.setDefaultFont(m_document->defaultFont());
    QTextCursor into(&part);
    into.insertFragment(QTextDocumentFragment(m_cursor));
    // A selection that starts inside a paragraph still prints with that paragraph's alignment and tabs.
    into.setPosition(0);
    into.setBlockFormat(m_document->findBlock(m_cursor.selectionStart()).blockFormat());
    // Pictures refer to resources of the document they were pasted into.
    for (QTextBlock block = part.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant resource = m_document->resource(QTextDocument::ImageResource, name);
            if (resource.isValid())
                part.addResource(QTextDocument::ImageResource, name, resource);
        }
    }
    return printSpentDocument(part, device, error);
}

QTextCursor RichTextDocument::cursor() const
{
    flush();
    QTextCursor cursor = m_cursor;
    // A view that types at the caret types in the insertion formatting, as insertText would: bold switched
    // on at the caret makes the next typed letters bold.
    if (!cursor.hasSelection())
        cursor.setCharFormat(m_insertFormat);
    return cursor;
}

void RichTextDocument::setCursor(const QTextCursor &cursor)
{
    flush();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    m_cursor.setPosition(start);
    m_cursor.setPosition(end, QTextCursor::KeepAnchor);
    setInsertFormat(formatBefore(start == end ? start : start + 1));
}

RichTextDocument::Batch::Batch(RichTextDocument &document)
    : m_document(document)
    , m_undoWasEnabled(document.m_document->isUndoRedoEnabled())
{
    m_document.flush();
    m_document.m_document->setUndoRedoEnabled(false);
    m_document.m_cursor.beginEditBlock();
}

RichTextDocument::Batch::~Batch()
{
    m_document.flush();
    m_document.m_cursor.endEditBlock();
    m_document.m_document->setUndoRedoEnabled(m_undoWasEnabled);
}

} // namespace tw
