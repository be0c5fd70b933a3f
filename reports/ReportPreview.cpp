/*
 * A print preview dialog that keeps its own copy of prepared pages and redraws them through
 * ReportPainter whenever the dialog asks for painting. A toolbar action writes the same pages to a
 * PDF file, with the same title and page layout.
 */
#include "reports/ReportPreview.h"

#include "reports/ReportPainter.h"
#include "ui/Messages.h"

#include <QAction>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

ReportPreview::ReportPreview(QVector<ReportPage> pages, QWidget* parent, const QString& title,
                             const QPageLayout& layout, const QString& fileName)
    : QPrintPreviewDialog(parent), m_pages(std::move(pages)), m_layout(layout),
      m_fileName(fileName.isEmpty() ? QStringLiteral("relatorio-ponto.pdf") : fileName)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(title.isEmpty() ? ReportPainter::ReportTitle : title);
    // Full page with the layout's zero margins: the painter's origin is the sheet's corner,
    // matching the layout grid, whose margins are already in the items.
    printer()->setFullPage(true); // the dialog's own printer
    printer()->setPageLayout(m_layout);
    printer()->setDocName(windowTitle());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);

    // The save action goes into the first toolbar found among the dialog's children; without one,
    // no PDF action is added.
    if (auto* toolbar = findChild<QToolBar*>()) {
        QAction* save = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                           QStringLiteral("Salvar como PDF"));
        connect(save, &QAction::triggered, this, &ReportPreview::savePdf);
    }
    resize(1100, 800);
}

ReportPreview* ReportPreview::open(QVector<ReportPage> pages, const QString& title,
                                   const QPageLayout& layout, const QString& fileName)
{
    // With no parent, the preview frees itself through the delete-on-close attribute set in the
    // constructor.
    auto* preview = new ReportPreview(std::move(pages), nullptr, title, layout, fileName);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

void ReportPreview::paintPages(QPrinter* printer)
{
    // Called again on set-up changes and on printing: the kept pages are drawn again.
    ReportPainter::paint(*printer, printer->resolution(), m_pages);
}

void ReportPreview::savePdf()
{
    const QString path = chooseFileToWrite(
        this, FileWriter::Anyone, QStringLiteral("Salvar como PDF"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' + m_fileName,
        QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // An empty path from the file chooser writes nothing and reports nothing; only a failed write
    // is reported.
    if (!path.isEmpty() && !ReportPainter::writePdf(path, m_pages, windowTitle(), m_layout))
        reportError(QStringLiteral("Não foi possível gravar %1").arg(path));
}
