#pragma once

#include <QTextEdit>

namespace tw {

class RichTextDocument;

// The editor over one of the worksheet window's documents. It shows and edits the very QTextDocument that
// the RichTextDocument wraps, and the two selections follow each other: what the teacher selects is what
// the document's operations act on, and after the program has worked on the document the view shows the
// document's caret.
class DocumentView : public QTextEdit {
    Q_OBJECT

public:
    explicit DocumentView(RichTextDocument &document, QWidget *parent = nullptr);

    RichTextDocument &richText() const { return m_document; }

    // Room around the text, on the screen only (printing has its page's margins).
    static constexpr int PageMargin = 12;

    // The view takes up its document when it is first shown, not before: while the program writes a whole
    // sheet into a document nobody sees, no editor lays it out or follows the writing with its caret.
    void showDocument();
    // Shows the document's selection, after the program has changed the document or moved its caret.
    void showDocumentSelection();
    // Around the program replacing the whole text (opening a file): meanwhile nothing is laid out and the
    // editor does not follow the new text with its caret; afterwards the new text is laid out a screenful at
    // a time, as after the first show, and the document's selection is shown.
    void beginReplacing();
    void endReplacing();

    // Lines wrap at this width of text (pixels), as on the printed page, however wide the window is.
    void setLineWidth(int pixels);
    // Before `text` goes into the document: a very long unbroken run in it makes lines break anywhere, so
    // that laying it out cannot freeze the window.
    void prepareForText(QStringView text);

    // The Edit menu's commands, as their keys do them in the editor: the document's selection follows.
    void copySelection();
    void cutSelection();
    // Pastes the clipboard when it holds a piece copied from this very document, with its formatting;
    // false, with nothing done, when it holds anything else.
    bool pasteOwnPiece();
    void undoEdit();
    void redoEdit();

    // The view stands at the top left of its document: now when it is on the screen, else when it is
    // next shown (as it does the first time), whatever its caret.
    void scrollToStartWhenShown();

signals:
    // The caret or the selection moved, by the teacher or by the program.
    void selectionMoved();
    // The right mouse button was released over the text, or the keyboard asked for a context menu.
    void editMenuRequested(const QPoint &globalPosition);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Runs `edit` as if the teacher had typed it: the document's caret follows the editor's.
    template <typename Edit> void asTeacher(Edit edit)
    {
        ++m_handlingInput;
        edit();
        --m_handlingInput;
    }
    void takeViewSelection();
    void scrollToStart();
    void chooseLineBreaking(const QTextDocument &document);
    // A worksheet gets a layout whose edits cost the same whatever the sheet's length; a document with
    // tables or lists keeps Qt's own.
    void chooseLayout(QTextDocument &document);
    void useQtLayout();

    RichTextDocument &m_document;
    int m_handlingInput = 0; // inside an event of this view: a moving caret is the teacher's doing
    bool m_showing = false;
    bool m_attached = false;
    bool m_scrollToStart = true; // the first showing opens at the top left
    QTextDocument *m_standIn;    // shown while the document is being replaced
};

} // namespace tw
