#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace tw {

// Draws the pictures of a document that a view shows. Qt's own drawing decodes a picture's file bytes at
// every paint: a photograph from a camera then takes more than a second per repaint, and typing beside it
// crawls. Here each picture is decoded once and kept at the size it is drawn on the screen; printers still
// get the picture at full resolution.
class PictureDrawing : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Installs the drawing on the document's layout; it lives as long as the document.
    static void install(QTextDocument &document);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    explicit PictureDrawing(QObject *parent);

    QCache<QString, QImage> m_drawn; // pictures at their size on the screen; cost in kilobytes
};

} // namespace tw
