/*
 * Draws the program's pictures with QPainter onto new pixmaps, so each picture is made at whatever
 * size it is asked for. Most functions start from the shared transparent canvas, turn on
 * antialiasing and place their shapes as fractions of the requested size, so a picture keeps its
 * proportions at any size. welcome draws clock into its left part, and portrait alone paints an
 * opaque background of its own. Between calls the only thing shared is the blue constant.
 */
#include "ui/Artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// The blue of the clock rim, the welcome caption, the document and receipt lines and the badge's
// card border.
const QColor Blue(0, 105, 210);

QPixmap canvas(QSize size)
{
    // A new QPixmap's pixels are undefined, so the fill is what leaves every spot a picture does
    // not cover transparent.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

namespace Artwork {

QPixmap clock(int size)
{
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The face is inset by 8% on each side so the 7%-wide rim, centred on the ellipse's edge,
    // stays inside the pixmap: at size 100 the face spans 8 to 92 and the rim reaches out to 4.5.
    const QRectF face(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
    p.setPen(QPen(Blue, size * 0.07));
    p.setBrush(Qt::white);
    p.drawEllipse(face);
    p.setPen(QPen(Qt::darkGray, size * 0.03));
    for (int i = 0; i < 12; ++i) {
        // One mark every 30 degrees (pi/6). sin and -cos turn the angle into a direction measured
        // clockwise from twelve o'clock, because y grows downward.
        const qreal a = i * M_PI / 6;
        const QPointF c = face.center();
        const qreal r = face.width() / 2;
        // Each mark runs from 78% to 90% of the radius: at size 100, r is 42, so a mark spans
        // about 32.8 to 37.8 pixels from the centre.
        p.drawLine(c + QPointF(qSin(a), -qCos(a)) * r * 0.78,
                   c + QPointF(qSin(a), -qCos(a)) * r * 0.9);
    }
    p.setPen(QPen(Qt::black, size * 0.06, Qt::SolidLine, Qt::RoundCap));
    // The longer hand points to twelve at 30% of the face height and the shorter one to three at
    // 22% of its width, so the clock always reads three o'clock.
    p.drawLine(face.center(), face.center() + QPointF(0, -face.height() * 0.3));
    p.drawLine(face.center(), face.center() + QPointF(face.width() * 0.22, 0));
    return pixmap;
}

QPixmap welcome(QSize size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The clock takes three quarters of the height and is centred vertically at the left: at
    // height 200 it is 150 pixels square, drawn from y 25.
    const int clockSize = size.height() * 3 / 4;
    p.drawPixmap(0, (size.height() - clockSize) / 2, clock(clockSize));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The caption's size follows the height, an eighth of it, so 25 pixels at height 200.
    font.setPixelSize(size.height() / 8);
    p.setFont(font);
    p.setPen(Blue);
    // The text box starts 10 pixels right of the clock and takes the rest of the width and the
    // full height, so the two-line caption is centred vertically beside the clock.
    const QRect text(clockSize + 10, 0, size.width() - clockSize - 10, size.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Controle\nde Ponto"));
    return pixmap;
}

QPixmap punch(int size)
{
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A hand pressing a button: a round green key with a check mark.
    p.setPen(QPen(QColor(20, 100, 40), size * 0.05));
    p.setBrush(QColor(60, 170, 80));
    // The circle is inset by 10%, which leaves room for the half of the 5% border that lies
    // outside it.
    p.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
    p.setPen(QPen(Qt::white, size * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // The check mark goes down from the left to its lowest point at (0.45, 0.67) of the size, then
    // up to the right.
    tick.moveTo(size * 0.3, size * 0.52);
    tick.lineTo(size * 0.45, size * 0.67);
    tick.lineTo(size * 0.72, size * 0.36);
    // The green brush is cleared so the open path is only stroked, not filled.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return pixmap;
}

QPixmap pencil(int size)
{
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing is done about the pixmap's centre, turned 45 degrees clockwise. All coordinates
    // below are in that turned frame, with the origin at the centre.
    p.translate(size / 2.0, size / 2.0);
    p.rotate(45);
    const qreal w = size * 0.22, l = size * 0.8;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(240, 190, 40));
    // The body runs from the top end (-l/2) for three quarters of the length and ends at l/4,
    // where the tip starts: at size 100, l is 80 and the body spans -40 to 20.
    p.drawRect(QRectF(-w / 2, -l / 2, w, l * 0.75));
    p.setBrush(QColor(250, 220, 180));
    // The tip is a triangle from the body's end to the point at l/2, which is 40 at size 100.
    QPolygonF tip{{-w / 2, l * 0.25}, {w / 2, l * 0.25}, {0, l / 2}};
    p.drawPolygon(tip);
    p.setBrush(QColor(220, 80, 80));
    // The red band is drawn last, over the top 12% of the body, so it covers the yellow there.
    p.drawRect(QRectF(-w / 2, -l / 2, w, l * 0.12));
    return pixmap;
}

QPixmap document(QSize size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The page is inset by one pixel so its one-pixel border is not cut off at the pixmap's edges.
    const QRectF page(1, 1, size.width() - 2, size.height() - 2);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(Blue, 1.5));
    for (int i = 1; i <= 5; ++i) {
        // Five ruled lines at sevenths of the page height leave one seventh blank above and two
        // below, with a 4-pixel margin on each side.
        const qreal y = page.top() + page.height() * i / 7.0;
        p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
    }
    return pixmap;
}

QPixmap receipt(int size)
{
    // A narrow paper slip with a zigzag foot, as a receipt printer tears it, and its lines.
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal left = size * 0.22, right = size * 0.78, top = size * 0.04, foot = size * 0.9;
    // The outline starts at the top-left, goes along the top and down the right side; the loop
    // then walks right to left along the foot.
    QPolygonF slip{QPointF(left, top), QPointF(right, top), QPointF(right, foot)};
    const int teeth = 5;
    // Two points per tooth, ten in all: odd i drop 6% of the size below the foot and even i come
    // back to it. The last point (i = 10) lands on the left side, so the polygon closes back up to
    // the top-left. At size 100 the foot spans 22 to 78 in steps of 5.6.
    for (int i = 1; i <= 2 * teeth; ++i)
        slip << QPointF(right - (right - left) * i / (2 * teeth),
                        i % 2 ? foot + size * 0.06 : foot);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(slip);
    p.setPen(QPen(Blue, size * 0.04));
    for (int i = 1; i <= 5; ++i) {
        // Five lines at steps of (foot - top)/6.5. The fifth is shorter on the right (25% in place
        // of 8%), like the last line of a paragraph.
        const qreal y = top + (foot - top) * i / 6.5;
        p.drawLine(QPointF(left + size * 0.08, y),
                   QPointF(right - size * (i == 5 ? 0.25 : 0.08), y));
    }
    return pixmap;
}

QPixmap badge(int size)
{
    // An employee's badge: a card with a head and shoulders and two lines of text.
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(size * 0.05, size * 0.18, size * 0.9, size * 0.64);
    p.setPen(QPen(Blue, size * 0.05));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, size * 0.08, size * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 160, 230));
    p.drawEllipse(QRectF(size * 0.16, size * 0.3, size * 0.18, size * 0.18));
    // Qt counts chord angles in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
    // circle, closed by its diameter: the shoulders.
    p.drawChord(QRectF(size * 0.1, size * 0.5, size * 0.3, size * 0.3), 0, 180 * 16);
    p.setPen(QPen(Qt::darkGray, size * 0.06, Qt::SolidLine, Qt::RoundCap));
    // Two grey lines to the right of the head stand for text; the second is shorter.
    p.drawLine(QPointF(size * 0.5, size * 0.38), QPointF(size * 0.82, size * 0.38));
    p.drawLine(QPointF(size * 0.5, size * 0.56), QPointF(size * 0.74, size * 0.56));
    return pixmap;
}

QPixmap check(int size)
{
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter's brush is still the default empty one, so the path is only stroked.
    p.setPen(QPen(QColor(0, 140, 0), size * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(size * 0.15, size * 0.55);
    tick.lineTo(size * 0.4, size * 0.8);
    tick.lineTo(size * 0.85, size * 0.22);
    p.drawPath(tick);
    return pixmap;
}

QPixmap cross(int size)
{
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), size * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size * 0.2, size * 0.2), QPointF(size * 0.8, size * 0.8));
    p.drawLine(QPointF(size * 0.8, size * 0.2), QPointF(size * 0.2, size * 0.8));
    return pixmap;
}

QPixmap databaseSearch(int size)
{
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // w and h are the cylinder's width and height and e the height of its elliptical ends. The
    // body starts half an end down, and the top ellipse is drawn last and lighter so it covers the
    // body's top edge.
    const qreal w = size * 0.6, h = size * 0.7, e = size * 0.18;
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(120, 160, 230));
    p.drawRect(QRectF(1, e / 2 + 1, w, h - e));
    p.drawEllipse(QRectF(1, h - e, w, e));
    p.setBrush(QColor(170, 200, 250));
    p.drawEllipse(QRectF(1, 1, w, e));
    // The lens is white with alpha 180, so the cylinder shows through it.
    p.setBrush(QColor(255, 255, 255, 180));
    p.setPen(QPen(Qt::black, size * 0.08));
    p.drawEllipse(QRectF(size * 0.45, size * 0.45, size * 0.35, size * 0.35));
    // The handle runs from the lens's lower right toward the corner.
    p.drawLine(QPointF(size * 0.75, size * 0.75), QPointF(size * 0.95, size * 0.95));
    return pixmap;
}

QPixmap spreadsheet(int size)
{
    // A green sheet of cells with a header row.
    QPixmap pixmap = canvas({size, size});
    QPainter p(&pixmap);
    const QRectF sheet(size * 0.1, size * 0.12, size * 0.8, size * 0.76);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setBrush(QColor(30, 130, 70));
    // The header row is the top quarter of the sheet.
    p.drawRect(QRectF(sheet.topLeft(), QSizeF(sheet.width(), sheet.height() / 4)));
    p.setPen(QPen(QColor(30, 130, 70), 1));
    p.setBrush(Qt::NoBrush);
    // Three horizontal lines cut the sheet into four rows. The same loop draws vertical lines only
    // for i = 1 and 2, giving three columns, because i = 3 would fall on the right edge.
    for (int i = 1; i < 4; ++i) {
        const qreal y = sheet.top() + sheet.height() * i / 4;
        p.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
        const qreal x = sheet.left() + sheet.width() * i / 3;
        if (i < 3)
            p.drawLine(QPointF(x, sheet.top()), QPointF(x, sheet.bottom()));
    }
    // The outline is drawn last, over the ends of the cell lines.
    p.drawRect(sheet);
    return pixmap;
}

QPixmap portrait(const QString& name, const QColor& shirt, QSize size)
{
    QPixmap pixmap(size);
    // Unlike the other pictures, the portrait is opaque: a pale background fills its whole size.
    pixmap.fill(QColor(225, 235, 245));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(shirt);
    // The shirt ellipse runs past the bottom edge (0.62 + 0.7 of the height), so only its top
    // shows, as shoulders.
    p.drawEllipse(QRectF(w * 0.1, h * 0.62, w * 0.8, h * 0.7));
    p.setBrush(QColor(230, 190, 160));
    p.drawEllipse(QRectF(w * 0.3, h * 0.15, w * 0.4, h * 0.45));
    QString initials;
    // The initials are the upper-cased first letters of the first two words. Empty parts from
    // repeated spaces are skipped, so a three-word name gives two letters and an empty name gives
    // no text.
    for (const QString& part : name.split(u' ', Qt::SkipEmptyParts))
        if (initials.size() < 2)
            initials += part.front().toUpper();
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(int(h * 0.16));
    p.setFont(font);
    p.setPen(Qt::white);
    // The initials are written in white across the shirt, in the band from 72% to 97% of the
    // height.
    p.drawText(QRectF(0, h * 0.72, w, h * 0.25), Qt::AlignCenter, initials);
    return pixmap;
}

} // namespace Artwork
