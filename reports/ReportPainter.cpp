/*
 * Draws prepared report pages on a paged paint device by walking each page's items with a
 * QPainter, scaled from the 96-pixels-per-inch layout grid to the device resolution. writePdf sets
 * up a QPdfWriter and hands it to the same painting path.
 */
#include "reports/ReportPainter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace ReportPainter {

const QString ReportTitle = QStringLiteral("Relatorio de Ponto do Funcionario no Periodo");

void paintPage(QPainter& painter, const ReportPage& page)
{
    // One thin black pen serves every item; text items only change the font.
    painter.setPen(QPen(Qt::black, 1));
    for (const ReportItem& item : page.items) {
        if (item.kind == ReportItem::Line) {
            painter.drawLine(item.rect.topLeft(), item.rect.topRight());
            continue;
        }
        QFont font(QStringLiteral("Arial")); // Liberation Sans where Arial is missing
        font.setPixelSize(item.fontPixels);
        font.setBold(item.bold);
        painter.setFont(font);
        // Elements grow with their text: nothing is clipped to the design width.
        painter.drawText(item.rect, int(item.alignment) | Qt::TextDontClip | Qt::TextSingleLine,
                         item.text);
    }
}

QPageLayout pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
}

bool paint(QPagedPaintDevice& device, int resolution, const QVector<ReportPage>& pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // E.g. a device at 1200 dpi gives 12.5, so the 1123-wide sheet spans 14037.5 device units.
    const qreal scale = resolution / 96.0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The device already has its first page after begin, so a new page is started only between
        // pages.
        if (i > 0)
            device.newPage();
        // save and restore keep each page's scale from compounding onto the next page's.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, pages[i]);
        painter.restore();
    }
    return painter.end();
}

bool writePdf(const QString& path, const QVector<ReportPage>& pages, const QString& title,
              const QPageLayout& layout)
{
    QPdfWriter writer(path);
    writer.setPageLayout(layout);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Ponto"));
    return paint(writer, writer.resolution(), pages);
}

} // namespace ReportPainter
