#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QHash>
#include <QTextOption>
#include <QTimer>

#include <vector>

class QTextBlock;
class QTextBlockFormat;

namespace tw {

// Lays out a document that is one column of paragraphs (a worksheet: no tables, frames or lists) for a view
// with a fixed page width, and draws it as Qt's own document layout does, pixel for pixel.
//
// Qt's layout walks every paragraph after an edit to move it: with one paragraph per row of problems, a
// keystroke at the top of a 10,000-problem sheet took tens of milliseconds. Here each paragraph's height is
// kept in a tree of sums, so an edit lays out the paragraphs it touched and finds every other paragraph's
// place in logarithmic time. Paragraphs are laid out when they are first drawn, hit or asked for, and all of
// them from the top in the background. Until a paragraph is laid out it counts as high as the last one laid
// out with the same formats in the same order and the same length (a worksheet's rows repeat), so that the
// end of a long sheet can be reached at once, without laying out everything above it.
class ParagraphLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    explicit ParagraphLayout(QTextDocument *document);

    // Whether the document holds only what this layout draws: paragraphs in the root frame, without
    // tables, frames, lists, rules, or a frame border, padding or background.
    static bool canLayOut(const QTextDocument &document);

    // Every paragraph is laid out (the document's height is exact).
    bool isComplete() const;

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

signals:
    // Something this layout does not draw came into the document (a table, a list), or the page lost its
    // width; a view should give the document Qt's own layout again. Queued: the layout may not be replaced
    // while it is at work.
    void contentNotSupported();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format) override;
    void positionInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format) override;

private:
    // Positions and sizes are kept as Qt's layout keeps them, in 1/64 pixel, so that sums over thousands of
    // paragraphs round exactly as there.
    using Fixed = qint64;

    // Sums of the paragraphs' advances (the gap above a paragraph plus its height), by paragraph number.
    class SumTree {
    public:
        void assign(const std::vector<Fixed> &values);
        void add(int index, Fixed delta);
        Fixed prefix(int count) const; // sum of the first `count` values
        Fixed total() const { return prefix(int(m_tree.size())); }
        // The number of leading values whose sum stays below `target` (values are never negative).
        int countBelow(Fixed target) const;

    private:
        std::vector<Fixed> m_tree;
    };

    struct Frame {
        Fixed left = 0; // x of the text column
        Fixed top = 0;
        Fixed bottom = 0;
        Fixed marginWidth = 0; // left + right margins
        Fixed contentsWidth = 0;
        qreal pageWidth = 0;
    };

    // What every paragraph's layout depends on besides its own text and formats.
    struct Settings {
        QFont font;
        QTextOption option;
        qreal indentWidth = 0;
        bool operator==(const Settings &other) const;
    };

    // What a paragraph's height depends on besides its characters: its formats and its length.
    static quint64 shapeKey(const QTextBlock &block);
    static quint64 shapeKey(const QTextBlock &block, int previousFormat);
    // The advance a paragraph not laid out yet counts with.
    Fixed estimateFor(quint64 key) const;
    void setEstimate(int index, Fixed estimate) const;
    // A paragraph of this shape has been laid out: the others of its shape not laid out yet count as much.
    void learnShape(quint64 key, Fixed advance) const;
    // Lays the paragraph out when it is not yet, wherever it is.
    void ensureLaidOut(const QTextBlock &block, int index) const;
    // Finds the shapes of the paragraphs up to `index`, and their estimates; until then a paragraph counts
    // one line of the default font.
    void ensureShapesTo(int index) const;
    // The same until the paragraphs whose shapes are known reach below y.
    void ensureShapesToY(Fixed y) const;

    bool canWork() const;
    Settings settings() const;
    void reset();
    Frame frameMetrics() const;
    void replaceBlocks(int first, int removed, int inserted, bool insertedExact);
    void layOutBlock(const QTextBlock &block, int index) const;
    void setAdvance(int index, Fixed gap, Fixed height) const;
    Fixed blockTop(int index) const; // y of the paragraph's layout, with the gap above it
    void placeLayout(const QTextBlock &block, int index) const;
    void layOutInBackground();
    void reportSize();

    mutable QTimer m_background;
    bool m_reset = true;
    Frame m_frame;
    Settings m_settings;

    // Per paragraph, by number. A paragraph not yet laid out counts 0 in the sums.
    mutable std::vector<Fixed> m_gap;
    mutable std::vector<Fixed> m_height;
    mutable std::vector<Fixed> m_right; // right end of its widest line
    mutable std::vector<char> m_exact;
    mutable std::vector<quint64> m_key;     // shapeKey of each paragraph
    mutable std::vector<Fixed> m_estimate;  // what a paragraph counts in the sums until it is laid out
    mutable QHash<quint64, Fixed> m_shapes; // advance by shape, of the first paragraph laid out with it
    mutable SumTree m_sums;
    mutable int m_exactPrefix = 0; // paragraphs before this one are all laid out
    // The paragraphs of each shape, by number, as the last whole layout found them (edits that move
    // paragraphs leave it to the paragraphs laid out after them).
    mutable QHash<quint64, std::vector<int>> m_byShape;
    mutable bool m_byShapeCurrent = false;
    mutable int m_shapesKnown = 0; // paragraphs before this one have their shape and estimate
    mutable Fixed m_widest = 0;
    QSizeF m_reportedSize;
};

} // namespace tw
