#include "reports/ReportPreview.h"

#include "reports/ReportPainter.h"
#include "ui/Messages.h"

#include <QAction>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

ReportPreview::ReportPreview(QVector<ReportPage> pages, QWidget* parent, const QString& title)
    : QPrintPreviewDialog(parent), m_pages(std::move(pages))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(title.isEmpty() ? ReportPainter::ReportTitle : title);
    printer()->setFullPage(true); // the dialog's own printer
    printer()->setPageLayout(ReportPainter::pageLayout());
    printer()->setDocName(windowTitle());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);

    if (auto* toolbar = findChild<QToolBar*>()) {
        QAction* save = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                           QStringLiteral("Salvar como PDF"));
        connect(save, &QAction::triggered, this, &ReportPreview::savePdf);
    }
    resize(1100, 800);
}

ReportPreview* ReportPreview::open(QVector<ReportPage> pages, const QString& title)
{
    auto* preview = new ReportPreview(std::move(pages), nullptr, title);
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
    const QString path =
        chooseFileToWrite(this, FileWriter::Anyone, QStringLiteral("Salvar como PDF"),
                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QStringLiteral("/relatorio-ponto.pdf"),
                          QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty() && !ReportPainter::writePdf(path, m_pages, windowTitle()))
        reportError(QStringLiteral("Não foi possível gravar %1").arg(path));
}
