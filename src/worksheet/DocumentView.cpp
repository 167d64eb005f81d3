#include "DocumentView.h"

#include "ParagraphLayout.h"

#include "generation/RichTextDocument.h"
#include "platform/LineBreaking.h"
#include "platform/pictures/PictureDrawing.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocumentFragment>

#include <memory>

namespace tw {

namespace {

// What the view puts on the clipboard or into a drag: besides the usual formats for other programs, the
// formatted fragment itself, so that text copied or dragged within one worksheet keeps its fraction bars,
// lowered operators and pictures. Only the document it came from takes the fragment; anywhere else it is
// plain text.
class DocumentMimeData : public QMimeData {
public:
    const QTextDocument *source = nullptr;
    QTextDocumentFragment fragment;
};

// Qt's own scroll bar draws a long thumb light and the short groove beside it grey, so on a sheet a little
// longer than the window the groove below the thumb reads as a thumb at the bottom. Here the thumb is the
// one dark part, on a light track.
const char *const ScrollBarStyle = R"(
QScrollBar { background: #f1f4f9; border: none; }
QScrollBar:vertical { width: 15px; margin: 15px 0; border-left: 1px solid #dbe2ec; }
QScrollBar:horizontal { height: 15px; margin: 0 15px; border-top: 1px solid #dbe2ec; }
QScrollBar::handle { background: #a3b5cd; border-radius: 4px; }
QScrollBar::handle:hover { background: #8aa0bf; }
QScrollBar::handle:pressed { background: #7089ad; }
QScrollBar::handle:vertical { min-height: 28px; margin: 2px 3px; }
QScrollBar::handle:horizontal { min-width: 28px; margin: 3px 2px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QScrollBar::add-line, QScrollBar::sub-line { background: #e6ebf2; border: none; subcontrol-origin: margin; }
QScrollBar::add-line:hover, QScrollBar::sub-line:hover { background: #d3dce8; }
QScrollBar::sub-line:vertical { height: 15px; subcontrol-position: top; }
QScrollBar::add-line:vertical { height: 15px; subcontrol-position: bottom; }
QScrollBar::sub-line:horizontal { width: 15px; subcontrol-position: left; }
QScrollBar::add-line:horizontal { width: 15px; subcontrol-position: right; }
QScrollBar::up-arrow { image: url(:/worksheet/scroll-up.png); }
QScrollBar::down-arrow { image: url(:/worksheet/scroll-down.png); }
QScrollBar::left-arrow { image: url(:/worksheet/scroll-left.png); }
QScrollBar::right-arrow { image: url(:/worksheet/scroll-right.png); }
)";

QString plainText(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

DocumentView::DocumentView(RichTextDocument &document, QWidget *parent)
    : QTextEdit(parent)
    , m_document(document)
    , m_standIn(new QTextDocument(this))
{
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setFrameShape(QFrame::StyledPanel);
    verticalScrollBar()->setStyleSheet(QLatin1String(ScrollBarStyle));
    horizontalScrollBar()->setStyleSheet(QLatin1String(ScrollBarStyle));
    connect(this, &QTextEdit::cursorPositionChanged, this, &DocumentView::takeViewSelection);
    connect(this, &QTextEdit::selectionChanged, this, &DocumentView::takeViewSelection);
}

void DocumentView::showDocument()
{
    if (m_attached)
        return;
    m_attached = true;
    QTextDocument *shown = m_document.document();
    // Showing a document is no change to it: a sheet already saved stays saved.
    const bool modified = shown->isModified();
    shown->setDocumentMargin(PageMargin);
    chooseLineBreaking(*shown);
    chooseLayout(*shown);
    m_showing = true; // the editor's fresh caret at the start is not the teacher's
    setDocument(shown);
    m_showing = false;
    PictureDrawing::install(*shown);
    shown->setModified(modified);
    showDocumentSelection();
}

void DocumentView::setLineWidth(int pixels)
{
    setLineWrapColumnOrWidth(pixels + 2 * PageMargin);
}

void DocumentView::showDocumentSelection()
{
    if (m_attached) {
        m_showing = true;
        setTextCursor(m_document.cursor());
        m_showing = false;
        // A hidden view has no size of its own yet: scrolled to its caret now, it would open scrolled
        // far along its lines.
        if (isVisible())
            ensureCursorVisible();
    }
    emit selectionMoved();
}

void DocumentView::scrollToStartWhenShown()
{
    m_scrollToStart = true;
    if (isVisible())
        scrollToStart();
}

void DocumentView::scrollToStart()
{
    m_scrollToStart = false;
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void DocumentView::copySelection()
{
    copy();
}

void DocumentView::cutSelection()
{
    asTeacher([this] { cut(); });
}

bool DocumentView::pasteOwnPiece()
{
    const auto *own = dynamic_cast<const DocumentMimeData *>(QGuiApplication::clipboard()->mimeData());
    if (!own || own->source != document() || isReadOnly())
        return false;
    asTeacher([this, own] { insertFromMimeData(own); });
    return true;
}

void DocumentView::undoEdit()
{
    asTeacher([this] { undo(); });
    ensureCursorVisible();
}

void DocumentView::redoEdit()
{
    asTeacher([this] { redo(); });
    ensureCursorVisible();
}

void DocumentView::beginReplacing()
{
    if (!m_attached)
        return;
    // Meanwhile the editor shows an empty stand-in: it neither follows the new text with its caret nor
    // keeps a selection over it, and the document without a page size has no layout to keep up to date.
    m_showing = true;
    document()->setPageSize(QSizeF(0, 0));
    setDocument(m_standIn);
    m_showing = false;
}

void DocumentView::endReplacing()
{
    if (m_attached && document() == m_standIn) {
        chooseLineBreaking(*m_document.document());
        chooseLayout(*m_document.document());
        m_showing = true;
        setDocument(m_document.document()); // laid out a screenful at a time, as after the first show
        m_showing = false;
    }
    showDocumentSelection();
}

bool DocumentView::event(QEvent *event)
{
    // Tab is a tab in the sheet; Ctrl+Tab leaves it for the next control (the formatting bar), and
    // Ctrl+Shift+Tab for the one before, as in Qt's own editors.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((key->key() == Qt::Key_Tab || back) && (key->modifiers() & Qt::ControlModifier)) {
            QWidget::focusNextPrevChild(!back);
            return true;
        }
    }
    ++m_handlingInput;
    const bool handled = QTextEdit::event(event);
    --m_handlingInput;
    return handled;
}

bool DocumentView::viewportEvent(QEvent *event)
{
    ++m_handlingInput;
    const bool handled = QTextEdit::viewportEvent(event);
    --m_handlingInput;
    return handled;
}

void DocumentView::takeViewSelection()
{
    // The view's caret also moves when the program changes the document; then the document's own caret is
    // the one that counts, and the view is brought to it afterwards.
    if (m_showing || m_handlingInput == 0)
        return;
    m_document.setCursor(textCursor());
    emit selectionMoved();
}

void DocumentView::chooseLayout(QTextDocument &document)
{
    // Worksheets are written left to right: Qt need not look for the direction of every paragraph.
    QTextOption option = document.defaultTextOption();
    if (option.textDirection() != Qt::LeftToRight) {
        option.setTextDirection(Qt::LeftToRight);
        document.setDefaultTextOption(option);
    }
    const bool own = qobject_cast<ParagraphLayout *>(document.documentLayout()) != nullptr;
    if (ParagraphLayout::canLayOut(document) == own)
        return;
    if (own) {
        useQtLayout();
        return;
    }
    auto *layout = new ParagraphLayout(&document);
    connect(layout, &ParagraphLayout::contentNotSupported, this, &DocumentView::useQtLayout,
            Qt::QueuedConnection);
    document.setDocumentLayout(layout); // the layout before goes
    PictureDrawing::install(document);
    document.setPageSize(document.pageSize()); // lays the document out anew
}

void DocumentView::useQtLayout()
{
    QTextDocument *shown = m_document.document();
    if (!qobject_cast<ParagraphLayout *>(shown->documentLayout()))
        return;
    shown->setDocumentLayout(nullptr); // Qt makes its own, here, without the picture drawing
    PictureDrawing::install(*shown);
    shown->setPageSize(shown->pageSize());
}

void DocumentView::chooseLineBreaking(const QTextDocument &document)
{
    // Set before the document is shown: the editor passes its mode on to the document it takes up.
    setWordWrapMode(lineBreaking(document));
}

void DocumentView::prepareForText(QStringView text)
{
    if (holdsLongUnbrokenRun(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void DocumentView::showEvent(QShowEvent *event)
{
    showDocument();
    QTextEdit::showEvent(event);
    if (m_scrollToStart)
        scrollToStart();
}

void DocumentView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit editMenuRequested(event->globalPosition().toPoint());
}

void DocumentView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens the menu when its button is released; the editor's own menu never shows.
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse)
        emit editMenuRequested(viewport()->mapToGlobal(cursorRect().bottomLeft()));
}

QMimeData *DocumentView::createMimeDataFromSelection() const
{
    auto data = std::make_unique<DocumentMimeData>();
    const QTextCursor selection = textCursor();
    const std::unique_ptr<QMimeData> usual(QTextEdit::createMimeDataFromSelection());
    if (usual)
        for (const QString &format : usual->formats())
            data->setData(format, usual->data(format));
    data->setText(plainText(selection.selectedText()));
    data->source = document();
    data->fragment = QTextDocumentFragment(selection);
    return data.release();
}

bool DocumentView::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void DocumentView::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    const auto *own = dynamic_cast<const DocumentMimeData *>(source);
    if (own && own->source == document()) {
        cursor.insertFragment(own->fragment);
    } else if (source->hasText()) {
        // Text from elsewhere takes the formatting at the caret: a web page's fonts and tables have no place
        // on a worksheet.
        const QString text = plainText(source->text());
        if (text.isEmpty())
            return;
        prepareForText(text);
        cursor.insertText(text);
    } else {
        return;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace tw
