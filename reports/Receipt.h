#pragma once
// Logic floor (reports/): the receipt of a punch, as text for the terminal and as pages.

#include "db/DocumentGateway.h"
#include "reports/ReportLayout.h"

#include <QPageLayout>
#include <QPair>
#include <QString>
#include <QVector>

namespace Receipt {

extern const QString Title; // "Comprovante de Registro de Ponto do Trabalhador"

// A receipt's page: 80 mm wide, for a receipt printer as for a sheet cut to size; 150 mm
// high, which the longest names and workplace still fit.
inline constexpr QSizeF PageSize{302.36, 566.93};
QPageLayout pageLayout();

// The receipt's fields in the order printed, each a label and its value; the CNO or the CAEPF
// only when the employer has one. A field the registry does not have yet reads "não
// informado".
QVector<QPair<QString, QString>> fields(const PunchReceipt& receipt,
                                        const EmployerRecord& employer);
// One page per receipt, in the order given.
QVector<ReportPage> pages(const QVector<PunchReceipt>& receipts, const EmployerRecord& employer);
// A PDF file's suggested name: "comprovante-000000123.pdf" for one, "comprovantes.pdf" else.
QString fileName(const QVector<PunchReceipt>& receipts);

} // namespace Receipt
