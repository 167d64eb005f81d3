#include "ParagraphLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace tw {

namespace {

using Fixed = qint64;

// Lengths in 1/64 pixel, converted as Qt's layout converts them.
Fixed fixed(qreal value)
{
    return qRound(value * 64);
}

qreal real(Fixed value)
{
    return qreal(value) / 64;
}

// Qt's layout rounds the frame's margins to whole pixels.
Fixed wholePixels(qreal value)
{
    return (fixed(value) + 32) & ~Fixed(63);
}

// Paragraphs inserted at once up to this many are laid out right away; more (a pasted or loaded text) wait
// until they are drawn, or for the background.
constexpr int LayOutAtOnce = 256;
constexpr int BackgroundSliceMs = 8;

struct LineHeights {
    Fixed height;     // advance to the next line
    Fixed bottom;     // the line's own bottom, which the paragraph reaches at least
    Fixed adjustment; // the line is drawn this much higher
};

LineHeights lineHeights(const QTextBlockFormat &format, const QTextLine &line)
{
    // The advance counts a negative leading, the line's height does not.
    const qreal whole = qCeil(line.ascent() + line.descent() + line.leading());
    LineHeights result{fixed(format.lineHeight(whole, 1)), fixed(format.lineHeight(line.height(), 1)), 0};
    switch (format.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        result.adjustment = fixed(line.ascent() + qMax(line.leading(), qreal(0))) - result.height * 4 / 5;
        break;
    case QTextBlockFormat::MinimumHeight:
        result.adjustment = fixed(line.height()) - result.height;
        break;
    default:
        break;
    }
    return result;
}

} // namespace

void ParagraphLayout::SumTree::assign(const std::vector<Fixed> &values)
{
    m_tree = values;
    const std::size_t n = m_tree.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t parent = i | (i + 1);
        if (parent < n)
            m_tree[parent] += m_tree[i];
    }
}

void ParagraphLayout::SumTree::add(int index, Fixed delta)
{
    if (delta == 0)
        return;
    for (std::size_t i = std::size_t(index); i < m_tree.size(); i |= i + 1)
        m_tree[i] += delta;
}

ParagraphLayout::Fixed ParagraphLayout::SumTree::prefix(int count) const
{
    Fixed sum = 0;
    for (int i = count - 1; i >= 0; i = (i & (i + 1)) - 1)
        sum += m_tree[std::size_t(i)];
    return sum;
}

int ParagraphLayout::SumTree::countBelow(Fixed target) const
{
    const int n = int(m_tree.size());
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    int count = 0;
    Fixed sum = 0;
    for (; step > 0; step /= 2) {
        const int next = count + step;
        if (next <= n && sum + m_tree[std::size_t(next - 1)] < target) {
            count = next;
            sum += m_tree[std::size_t(next - 1)];
        }
    }
    return count;
}

ParagraphLayout::ParagraphLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{
    m_background.setSingleShot(true);
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, &ParagraphLayout::layOutInBackground);
}

bool ParagraphLayout::canLayOut(const QTextDocument &document)
{
    const QTextFrame *root = document.rootFrame();
    const QTextFrameFormat frame = root->frameFormat();
    if (!root->childFrames().isEmpty() || frame.border() != 0 || frame.padding() != 0 ||
        frame.hasProperty(QTextFormat::BackgroundBrush) ||
        frame.width().type() != QTextLength::VariableLength)
        return false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.textList() ||
            block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            return false;
    }
    return true;
}

bool ParagraphLayout::canWork() const
{
    const QSizeF page = document()->pageSize();
    return !page.isNull() && page.width() > 0;
}

bool ParagraphLayout::isComplete() const
{
    return !m_reset && m_exactPrefix >= int(m_exact.size());
}

ParagraphLayout::Frame ParagraphLayout::frameMetrics() const
{
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    Frame frame;
    frame.top = wholePixels(format.topMargin());
    frame.bottom = wholePixels(format.bottomMargin());
    frame.left = wholePixels(format.leftMargin());
    const Fixed right = wholePixels(format.rightMargin());
    frame.marginWidth = frame.left + right;
    frame.pageWidth = document()->pageSize().width();
    frame.contentsWidth = fixed(qMax(qreal(0), frame.pageWidth)) - frame.marginWidth;
    return frame;
}

bool ParagraphLayout::Settings::operator==(const Settings &other) const
{
    const auto same = [](const QTextOption &a, const QTextOption &b) {
        return a.alignment() == b.alignment() && a.textDirection() == b.textDirection() &&
               a.wrapMode() == b.wrapMode() && a.flags() == b.flags() && a.tabs() == b.tabs() &&
               a.useDesignMetrics() == b.useDesignMetrics();
    };
    return font == other.font && font.resolveMask() == other.font.resolveMask() &&
           same(option, other.option) && indentWidth == other.indentWidth;
}

ParagraphLayout::Settings ParagraphLayout::settings() const
{
    const QTextDocument *doc = document();
    return {doc->defaultFont(), doc->defaultTextOption(), doc->indentWidth()};
}

void ParagraphLayout::reset()
{
    m_reset = false;
    m_frame = frameMetrics();
    m_settings = settings();
    const std::size_t count = std::size_t(document()->blockCount());
    m_gap.assign(count, 0);
    m_height.assign(count, 0);
    m_right.assign(count, 0);
    m_exact.assign(count, 0);
    m_key.assign(count, 0);
    m_estimate.assign(count, 0);
    m_shapes.clear(); // heights of another width or font
    m_byShape.clear();
    m_exactPrefix = 0;
    m_widest = 0;
    // Lines of an earlier layout (another width) must not be taken for this one's.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.clearLayout();
    m_estimate.assign(count, estimateFor(0));
    m_shapesKnown = 0;
    m_byShapeCurrent = true;
    m_sums.assign(m_estimate);
    m_background.start();
}

quint64 ParagraphLayout::shapeKey(const QTextBlock &block, int previousFormat)
{
    // The gap above a paragraph follows the paragraph before it too.
    quint64 key = qHashMulti(0, block.blockFormatIndex(), previousFormat, block.length(), block.isVisible());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        key = qHashMulti(key, fragment.charFormatIndex(), fragment.length());
    }
    return key;
}

quint64 ParagraphLayout::shapeKey(const QTextBlock &block)
{
    const QTextBlock previous = block.previous();
    return shapeKey(block, previous.isValid() ? previous.blockFormatIndex() : -1);
}

ParagraphLayout::Fixed ParagraphLayout::estimateFor(quint64 key) const
{
    const auto known = m_shapes.constFind(key);
    if (known != m_shapes.cend())
        return *known;
    return fixed(QFontMetricsF(document()->defaultFont()).height());
}

void ParagraphLayout::setEstimate(int index, Fixed estimate) const
{
    const std::size_t i = std::size_t(index);
    if (m_exact[i] || m_estimate[i] == estimate)
        return;
    m_sums.add(index, estimate - m_estimate[i]);
    m_estimate[i] = estimate;
}

void ParagraphLayout::learnShape(quint64 key, Fixed advance) const
{
    if (m_shapes.contains(key))
        return;
    m_shapes.insert(key, advance);
    if (!m_byShapeCurrent)
        return;
    const auto same = m_byShape.constFind(key);
    if (same != m_byShape.cend())
        for (const int index : *same)
            setEstimate(index, advance);
}

void ParagraphLayout::setAdvance(int index, Fixed gap, Fixed height) const
{
    const std::size_t i = std::size_t(index);
    const Fixed before = m_exact[i] ? m_gap[i] + m_height[i] : m_estimate[i];
    m_exact[i] = 1;
    m_gap[i] = gap;
    m_height[i] = height;
    m_sums.add(index, gap + height - before);
    learnShape(m_key[i], gap + height);
}

void ParagraphLayout::ensureShapesTo(int index) const
{
    const int count = int(m_exact.size());
    if (m_shapesKnown > index || m_shapesKnown >= count)
        return;
    QTextBlock block = document()->findBlockByNumber(m_shapesKnown);
    int previousFormat = block.previous().isValid() ? block.previous().blockFormatIndex() : -1;
    for (; m_shapesKnown <= index && m_shapesKnown < count && block.isValid(); block = block.next()) {
        const std::size_t i = std::size_t(m_shapesKnown);
        m_key[i] = shapeKey(block, previousFormat);
        previousFormat = block.blockFormatIndex();
        if (m_byShapeCurrent)
            m_byShape[m_key[i]].push_back(m_shapesKnown);
        // The first paragraph of a shape is laid out at once and tells the others' height.
        if (!m_exact[i] && !m_shapes.contains(m_key[i]))
            layOutBlock(block, m_shapesKnown);
        else
            setEstimate(m_shapesKnown, estimateFor(m_key[i]));
        ++m_shapesKnown;
    }
}

void ParagraphLayout::ensureShapesToY(Fixed y) const
{
    const int count = int(m_exact.size());
    while (m_shapesKnown < count && m_frame.top + m_sums.prefix(m_shapesKnown) <= y)
        ensureShapesTo(m_shapesKnown + 255);
}

void ParagraphLayout::ensureLaidOut(const QTextBlock &block, int index) const
{
    if (m_exact[std::size_t(index)])
        return;
    ensureShapesTo(index);
    layOutBlock(block, index);
    m_background.start(); // the views learn the document's new height after this
}

// Qt's own layout of one paragraph in the root frame (QTextDocumentLayout without floats, lists or pages):
// the same text options, line widths, wrapping fallback and line heights, so the lines fall on the same
// pixels.
void ParagraphLayout::layOutBlock(const QTextBlock &block, int index) const
{
    QTextLayout *layout = block.layout();
    const std::size_t i = std::size_t(index);
    if (!block.isVisible()) {
        layout->clearLayout();
        setAdvance(index, 0, 0);
        m_right[i] = 0;
        return;
    }
    const QTextBlockFormat format = block.blockFormat();
    Fixed gap = 0;
    if (index > 0)
        gap = fixed(qMax(format.topMargin(), block.previous().blockFormat().bottomMargin()));

    const Qt::LayoutDirection direction = block.textDirection();
    const QTextOption defaults = document()->defaultTextOption();
    Fixed extraMargin = 0;
    if (defaults.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    const Fixed indent = fixed(format.indent() * document()->indentWidth());
    const bool rightToLeft = direction == Qt::RightToLeft;
    const Fixed leftMargin = fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const Fixed rightMargin = fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    QTextOption option = defaults;
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = defaults.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const Fixed columnLeft = m_frame.left + leftMargin;
    const Fixed columnRight = m_frame.left + m_frame.contentsWidth - rightMargin;
    Fixed y = 0;
    Fixed bottom = 0;
    Fixed widest = 0;
    bool firstLine = true;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        Fixed left = columnLeft;
        Fixed right = columnRight;
        if (firstLine) {
            const Fixed textIndent = fixed(format.textIndent());
            if (rightToLeft)
                right -= textIndent;
            else
                left += textIndent;
            firstLine = false;
        }
        line.setLineWidth(real(right - left));
        if (fixed(line.naturalTextWidth()) > right - left) {
            line.setLineWidth(real(right - left));
            if (fixed(line.naturalTextWidth()) > right - left) {
                // A word wider than the column: that line breaks anywhere, the next ones between words.
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), real(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineHeights heights = lineHeights(format, line);
        line.setPosition(QPointF(real(left - m_frame.left), real(y - heights.adjustment)));
        bottom = y + heights.bottom;
        y += heights.height;
        widest = std::max(widest, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    layout->endLayout();

    setAdvance(index, gap, std::max(y, bottom));
    const Fixed before = m_right[i];
    m_right[i] = widest;
    if (widest >= m_widest) {
        m_widest = widest;
    } else if (before == m_widest && m_widest > m_frame.contentsWidth) {
        // Only a line wider than the page makes the document wider than the page.
        m_widest = 0;
        for (std::size_t k = 0; k < m_right.size(); ++k)
            m_widest = std::max(m_widest, m_right[k]);
    }
}

ParagraphLayout::Fixed ParagraphLayout::blockTop(int index) const
{
    return m_frame.top + m_sums.prefix(index) + m_gap[std::size_t(index)];
}

void ParagraphLayout::placeLayout(const QTextBlock &block, int index) const
{
    const QPointF position(real(m_frame.left), real(blockTop(index)));
    QTextLayout *layout = block.layout();
    if (layout->position() != position)
        layout->setPosition(position);
}

void ParagraphLayout::layOutInBackground()
{
    if (m_reset || !canWork())
        return;
    QElapsedTimer slice;
    slice.start();
    const int count = int(m_exact.size());
    // The shapes first: they are quick to find, and with them every paragraph is where it will be.
    while (m_shapesKnown < count && slice.elapsed() < BackgroundSliceMs)
        ensureShapesTo(m_shapesKnown + 1023);
    if (m_shapesKnown < count) {
        reportSize();
        m_background.start();
        return;
    }
    QTextBlock block = document()->findBlockByNumber(m_exactPrefix);
    while (m_exactPrefix < count && block.isValid()) {
        if (!m_exact[std::size_t(m_exactPrefix)])
            layOutBlock(block, m_exactPrefix);
        ++m_exactPrefix;
        block = block.next();
        if ((m_exactPrefix & 31) == 0 && slice.elapsed() >= BackgroundSliceMs)
            break;
    }
    reportSize();
    if (m_exactPrefix < count)
        m_background.start();
}

void ParagraphLayout::reportSize()
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit documentSizeChanged(size);
    }
}

void ParagraphLayout::replaceBlocks(int first, int removed, int inserted, bool insertedExact)
{
    const std::size_t at = std::size_t(first);
    bool widestGone = false;
    for (std::size_t i = at; i < at + std::size_t(removed); ++i) {
        m_sums.add(int(i), -(m_exact[i] ? m_gap[i] + m_height[i] : m_estimate[i]));
        m_estimate[i] = 0;
        widestGone = widestGone || (m_right[i] == m_widest && m_widest > m_frame.contentsWidth);
    }
    const int shift = inserted - removed;
    if (shift != 0) {
        const auto replace = [&](auto &values) {
            values.erase(values.begin() + std::ptrdiff_t(at), values.begin() + std::ptrdiff_t(at) + removed);
            values.insert(values.begin() + std::ptrdiff_t(at), std::size_t(inserted), 0);
        };
        replace(m_gap);
        replace(m_height);
        replace(m_right);
        replace(m_exact);
        replace(m_key);
        replace(m_estimate);
        std::vector<Fixed> advances(m_exact.size());
        for (std::size_t i = 0; i < advances.size(); ++i)
            advances[i] = m_exact[i] ? m_gap[i] + m_height[i] : m_estimate[i];
        m_sums.assign(advances);
        m_byShapeCurrent = false; // the numbers after the edit have moved
    } else {
        std::fill_n(m_gap.begin() + std::ptrdiff_t(at), removed, 0);
        std::fill_n(m_height.begin() + std::ptrdiff_t(at), removed, 0);
        std::fill_n(m_right.begin() + std::ptrdiff_t(at), removed, 0);
        std::fill_n(m_exact.begin() + std::ptrdiff_t(at), removed, 0);
    }
    if (widestGone) {
        m_widest = 0;
        for (const Fixed right : m_right)
            m_widest = std::max(m_widest, right);
    }
    if (m_exactPrefix >= first + removed && insertedExact)
        m_exactPrefix += shift;
    else if (m_exactPrefix > first)
        m_exactPrefix = first;
    // The inserted paragraphs get their shapes where they are taken in; the ones after keep theirs.
    if (m_shapesKnown >= first + removed)
        m_shapesKnown += shift;
    else if (m_shapesKnown > first)
        m_shapesKnown = first;
}

void ParagraphLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    if (!canWork()) {
        m_reset = true;
        // Without a page size nothing is laid out yet; a page of no width (lines that never wrap) is Qt's.
        const QSizeF page = doc->pageSize();
        if (page.width() == 0 && page.height() != 0)
            emit contentNotSupported();
        return;
    }
    const int length = doc->characterCount();
    const Frame frame = frameMetrics();
    const bool frameChanged = frame.top != m_frame.top || frame.bottom != m_frame.bottom ||
                              frame.left != m_frame.left || frame.marginWidth != m_frame.marginWidth ||
                              frame.pageWidth != m_frame.pageWidth;
    if (!doc->rootFrame()->childFrames().isEmpty())
        emit contentNotSupported();
    const bool whole = charsRemoved == 0 && charsAdded >= length;
    // Qt's editor sets the same page size again whenever its scroll bar comes or goes. Laid out anew, the
    // document would be extrapolated again, its height would bring the scroll bar back or take it away, and
    // so on for ever: a notice of the whole document that changes nothing the layout depends on is no
    // change.
    if (whole && !m_reset && !frameChanged && doc->blockCount() == int(m_exact.size()) &&
        settings() == m_settings)
        return;

    const QTextBlock firstBlock = doc->findBlock(from);
    const QTextBlock lastBlock = doc->findBlock(std::clamp(from + charsAdded, 0, length - 1));
    const int first = firstBlock.blockNumber();
    const int last = lastBlock.blockNumber();
    const int inserted = last - first + 1;
    const int oldCount = int(m_exact.size());
    const int removed = inserted - (doc->blockCount() - oldCount);
    if (m_reset || frameChanged || whole || first < 0 || inserted < 1 || removed < 1 ||
        first + removed > oldCount) {
        reset();
        emit update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
        reportSize();
        return;
    }

    // What moves: the changed paragraphs and the one after them, whose gap follows the last of them.
    const Fixed oldEnd = m_sums.prefix(std::min(first + removed + 1, oldCount));
    const bool layOutNow = inserted <= LayOutAtOnce;
    replaceBlocks(first, removed, inserted, layOutNow);

    QTextBlock block = firstBlock;
    for (int index = first; index <= last && block.isValid(); ++index, block = block.next()) {
        if (block.textList() ||
            block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            emit contentNotSupported();
        m_key[std::size_t(index)] = shapeKey(block);
        if (layOutNow) {
            layOutBlock(block, index);
        } else {
            block.clearLayout();
            setEstimate(index, estimateFor(m_key[std::size_t(index)]));
        }
    }
    const int count = int(m_exact.size());
    if (block.isValid() && !m_exact[std::size_t(last + 1)]) {
        if (last + 1 < m_shapesKnown) {
            m_key[std::size_t(last + 1)] = shapeKey(block);
            setEstimate(last + 1, estimateFor(m_key[std::size_t(last + 1)]));
        }
    } else if (block.isValid()) {
        const std::size_t next = std::size_t(last + 1);
        const Fixed gap =
            block.isVisible()
                ? fixed(qMax(block.blockFormat().topMargin(), block.previous().blockFormat().bottomMargin()))
                : 0;
        if (gap != m_gap[next])
            setAdvance(last + 1, gap, m_height[next]);
    }
    if (m_exactPrefix < count)
        m_background.start();

    // Any paragraph may be on the screen already: they are laid out wherever they are first seen.
    const Fixed newEnd = m_sums.prefix(std::min(last + 2, count));
    QRectF changed(0, real(m_frame.top + m_sums.prefix(first)), qreal(INT_MAX), qreal(INT_MAX));
    if (newEnd == oldEnd && layOutNow)
        changed.setBottom(real(m_frame.top + newEnd));
    emit update(changed);
    reportSize();
}

void ParagraphLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (!canWork())
        return;
    if (m_reset)
        reset();
    const QRectF clip = context.clip;
    const int count = int(m_exact.size());
    if (count == 0)
        return;
    ensureShapesToY(clip.isValid() ? fixed(clip.bottom()) : std::numeric_limits<Fixed>::max());

    const QSizeF size = documentSize();
    // Text stays between the page's margins, as in Qt's layout.
    const QRectF textClip =
        QRectF(QPointF(0, 0), size)
            .adjusted(real(m_frame.left), 0, -real(m_frame.marginWidth - m_frame.left), 0);
    const QRectF blockClip = clip.isValid() ? (clip & textClip) : textClip;
    const int cursorWidth = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;

    int index = clip.isValid() ? std::min(m_sums.countBelow(fixed(clip.top()) - m_frame.top), count - 1) : 0;
    for (QTextBlock block = document()->findBlockByNumber(index); block.isValid() && index < count;
         block = block.next(), ++index) {
        ensureLaidOut(block, index);
        placeLayout(block, index);
        const QTextLayout *layout = block.layout();
        const QRectF bounds = layout->boundingRect().translated(layout->position());
        if (clip.isValid() && bounds.top() > clip.bottom())
            break;
        if (!block.isVisible() || (clip.isValid() && bounds.bottom() < clip.top()))
            continue;

        const QTextBlockFormat format = block.blockFormat();
        const QBrush background = format.background();
        if (background != Qt::NoBrush) {
            painter->save();
            painter->setBrushOrigin(bounds.topLeft());
            painter->fillRect(bounds, background);
            painter->restore();
        }

        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &range : context.selections) {
            const int from = range.cursor.selectionStart() - start;
            const int to = range.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from) {
                selections.append({from, to - from, range.format});
            } else if (!range.cursor.hasSelection() &&
                       range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(range.cursor.position())) {
                const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
                QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
                if (whole.start + whole.length == length - 1)
                    ++whole.length; // the paragraph's end
                selections.append(whole);
            }
        }

        const QPen pen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(), selections, blockClip);
        const int cursor = context.cursorPosition;
        if ((cursor >= start && cursor < start + length) ||
            (cursor < -1 && !layout->preeditAreaText().isEmpty())) {
            const int inBlock = cursor < -1 ? layout->preeditAreaPosition() - (cursor + 2) : cursor - start;
            layout->drawCursor(painter, QPointF(), inBlock, cursorWidth);
        }
        painter->setPen(pen);
    }
}

int ParagraphLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (!canWork())
        return -1;
    if (m_reset)
        const_cast<ParagraphLayout *>(this)->reset();
    const Fixed y = fixed(point.y());
    const int count = int(m_exact.size());
    ensureShapesToY(y);
    const int last = document()->characterCount() - 1;
    if (count == 0)
        return accuracy == Qt::ExactHit ? -1 : 0;

    // As Qt's layout: the first paragraph that reaches down to the point (from the top margin above it to
    // its last line) takes it; a point between paragraphs goes to the start of the next one, a point below
    // the text to its end.
    int index = std::max(0, m_sums.countBelow(y - m_frame.top) - 1);
    int position = 0;
    bool exact = false;
    bool found = false;
    for (QTextBlock block = document()->findBlockByNumber(index); block.isValid() && index < count;
         block = block.next(), ++index) {
        if (!block.isVisible())
            continue;
        ensureLaidOut(block, index);
        placeLayout(block, index);
        const QTextLayout *layout = block.layout();
        const QRectF text = layout->boundingRect().translated(layout->position());
        if (point.y() < text.top() - block.blockFormat().topMargin()) {
            position = std::max(position, block.position());
            found = true;
            break;
        }
        if (point.y() > text.bottom()) {
            position = block.position() + block.length();
            continue;
        }
        const QPointF inLayout = point - layout->position();
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF rect = line.naturalTextRect();
            if (rect.top() > inLayout.y()) {
                offset = std::min(offset, line.textStart());
            } else if (rect.bottom() <= inLayout.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                exact = rect.left() <= inLayout.x() && rect.right() >= inLayout.x();
                offset = line.xToCursor(inLayout.x(), accuracy == Qt::ExactHit
                                                          ? QTextLine::CursorOnCharacter
                                                          : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position = block.position() + offset;
        found = true;
        if (accuracy == Qt::ExactHit && !exact)
            return -1;
        return std::clamp(position, 0, last);
    }
    Q_UNUSED(found);
    if (accuracy == Qt::ExactHit)
        return -1;
    return std::clamp(position, 0, last);
}

int ParagraphLayout::pageCount() const
{
    return 1;
}

QSizeF ParagraphLayout::documentSize() const
{
    if (m_reset || m_exact.empty())
        return {};
    const Fixed width = std::max(m_frame.contentsWidth, m_widest) + m_frame.marginWidth;
    return QSizeF(real(width), real(m_frame.top + m_sums.total() + m_frame.bottom));
}

QRectF ParagraphLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF ParagraphLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!canWork() || !block.isValid() || !block.isVisible())
        return {};
    if (m_reset)
        const_cast<ParagraphLayout *>(this)->reset();
    const int index = block.blockNumber();
    if (index >= int(m_exact.size()))
        return {};
    ensureShapesTo(index);
    ensureLaidOut(block, index);
    placeLayout(block, index);
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

void ParagraphLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    QTextObjectInterface *handler = handlerForObject(charFormat.objectType());
    if (!handler)
        return;
    const QSizeF size = handler->intrinsicSize(document(), posInDocument, format);
    item.setWidth(size.width());
    if (charFormat.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const qreal halfX = QFontMetrics(charFormat.font()).xHeight() / 2.;
        item.setAscent((size.height() + halfX) / 2.);
        item.setDescent((size.height() - halfX) / 2.);
    } else {
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

void ParagraphLayout::positionInlineObject(QTextInlineObject, int, const QTextFormat &)
{
    // Every object stands in the line; there are no floating frames here.
}

} // namespace tw
