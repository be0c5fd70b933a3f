#pragma once
// Windows floor (reports/): the report's preview window.

#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>

class QPrinter;

// The report's preview: not modal, it keeps its own copy of the prepared pages, so it outlives
// the windows that opened it. Pages through, zooms, prints through the system's print dialog
// and saves as PDF. Frees itself when closed.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    // The page layout and the PDF's suggested file name are the period report's unless given.
    explicit ReportPreview(QVector<ReportPage> pages, QWidget* parent = nullptr,
                           const QString& title = {},
                           const QPageLayout& layout = ReportPainter::pageLayout(),
                           const QString& fileName = {});

    // A new preview of the pages in front, with the keyboard. No parent and no modality: it
    // takes input while the windows that opened it are open, and outlives them.
    static ReportPreview* open(QVector<ReportPage> pages, const QString& title = {},
                               const QPageLayout& layout = ReportPainter::pageLayout(),
                               const QString& fileName = {});

    const QVector<ReportPage>& pages() const { return m_pages; }
    void savePdf();

private:
    void paintPages(QPrinter* printer);

    QVector<ReportPage> m_pages;
    QPageLayout m_layout;
    QString m_fileName;
};
