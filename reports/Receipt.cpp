/*
 * Builds the worker's punch receipt: its fields as label and value pairs, one narrow page per
 * receipt laid out top to bottom, and a file name. pages asks fields for the pairs, stacks a bold
 * label over wrapped value lines with a running top, and frames them between two rules. The page
 * layout has zero margins, so every item carries the 15-pixel Margin in its own rect.
 */
#include "reports/Receipt.h"

#include "reports/DocumentText.h"

namespace Receipt {

const QString Title = QStringLiteral("Comprovante de Registro de Ponto do Trabalhador");

namespace {

constexpr qreal Margin = 15;
// Text spans the page's width less a margin on each side.
constexpr qreal Width = PageSize.width() - 2 * Margin;
constexpr int ValueCharacters = 40; // of 12-pixel text on the page's width

QString orMissing(const QString& value)
{
    // Only the check trims: a value with any visible character prints as given, spaces included.
    return value.trimmed().isEmpty() ? QStringLiteral("não informado") : value;
}

ReportItem text(const QString& name, qreal top, const QString& value, int pixels, bool bold,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    // The rect is 4 pixels taller than the text size, so a 12-pixel line gets a 16-pixel box, the
    // step pages uses between value lines.
    return {ReportItem::Text, name, QRectF(Margin, top, Width, pixels + 4), value, pixels,
            alignment,        bold};
}

ReportItem rule(qreal top)
{
    return {ReportItem::Line,
            QStringLiteral("ReceiptLine"),
            QRectF(Margin, top, Width, 0),
            {},
            0,
            {},
            false};
}

} // namespace

QPageLayout pageLayout()
{
    return QPageLayout(
        QPageSize(QSizeF(80, 150), QPageSize::Millimeter, QStringLiteral("Comprovante 80 mm")),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QVector<QPair<QString, QString>> fields(const PunchReceipt& receipt, const EmployerRecord& employer)
{
    // Kind 2 formats and labels the employer's document as a CPF; any other kind as a CNPJ.
    const QString id = employer.kind == 2 ? DocumentText::cpf(employer.document)
                                          : DocumentText::cnpj(employer.document);
    // The NSR is zero-padded to nine digits: 123 prints as 000000123.
    QVector<QPair<QString, QString>> fields{
        {QStringLiteral("NSR"), QStringLiteral("%1").arg(receipt.nsr, 9, 10, QLatin1Char('0'))},
        {QStringLiteral("Empregador"), orMissing(employer.legalName)},
        {employer.kind == 2 ? QStringLiteral("CPF do empregador")
                            : QStringLiteral("CNPJ do empregador"),
         orMissing(id)}};
    // The employer's other number only when it has one.
    if (!employer.cno.isEmpty())
        fields.push_back({QStringLiteral("CNO"), employer.cno});
    if (!employer.caepf.isEmpty())
        fields.push_back({QStringLiteral("CAEPF"), employer.caepf});
    fields += {
        {QStringLiteral("Local de trabalho"), orMissing(employer.workplace)},
        {QStringLiteral("Trabalhador"), orMissing(receipt.name)},
        {QStringLiteral("CPF do trabalhador"), orMissing(DocumentText::cpf(receipt.cpf))},
        {QStringLiteral("Data e hora da marcação"),
         DocumentText::date(receipt.date) + u' ' + DocumentText::clock(receipt.time)},
        {QStringLiteral("Registro do programa no INPI"), orMissing(employer.inpi)},
        {QStringLiteral("Código hash (SHA-256)"), receipt.hash},
    };
    return fields;
}

QVector<ReportPage> pages(const QVector<PunchReceipt>& receipts, const EmployerRecord& employer)
{
    // Each field takes 14 pixels for its label, 16 per value line and 5 after. Example: a value
    // wrapped to two lines uses 14 + 32 + 5 = 51 pixels.
    QVector<ReportPage> pages;
    for (const PunchReceipt& receipt : receipts) {
        ReportPage page;
        qreal top = Margin;
        // The title in two lines: the page is narrower than it.
        page.items << text(QStringLiteral("ReceiptTitle"), top,
                           QStringLiteral("Comprovante de Registro de Ponto"), 13, true,
                           Qt::AlignHCenter | Qt::AlignTop)
                   << text(QStringLiteral("ReceiptTitle"), top + 17,
                           QStringLiteral("do Trabalhador"), 13, true,
                           Qt::AlignHCenter | Qt::AlignTop);
        top += 40;
        page.items << rule(top);
        top += 6;
        // Nothing here checks the running top against the page's height; the page is sized for the
        // longest fields.
        for (const auto& [label, value] : fields(receipt, employer)) {
            page.items << text(QStringLiteral("ReceiptLabel"), top, label, 10, true);
            top += 14;
            // The hash in two halves of 32 digits; other values broken between words.
            const QStringList lines = label.startsWith(QStringLiteral("Código hash"))
                                          ? QStringList{value.left(32), value.mid(32)}
                                          : DocumentText::wrapped(value, ValueCharacters);
            for (const QString& line : lines) {
                page.items << text(QStringLiteral("ReceiptValue"), top, line, 12, false);
                top += 16;
            }
            top += 5;
        }
        page.items << rule(top);
        pages << page;
    }
    return pages;
}

QString fileName(const QVector<PunchReceipt>& receipts)
{
    // Only exactly one receipt gets its NSR in the name; none or several get the shared name.
    return receipts.size() == 1
               ? QStringLiteral("comprovante-%1.pdf").arg(receipts[0].nsr, 9, 10, QLatin1Char('0'))
               : QStringLiteral("comprovantes.pdf");
}

} // namespace Receipt
