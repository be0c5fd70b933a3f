/*
 * Report object for the period punch report: it holds the employee rows and label texts its caller
 * sets, and reads the company name once at construction. It turns these into a ReportPreview,
 * either for one employee through ReportLayout::prepare or for a whole document through
 * prepareDocument.
 */
#include "reports/URptPonto.h"

#include "db/ConfiguracaoGateway.h"
#include "reports/ReportPreview.h"

// Points at the most recently constructed report until that report is destroyed.
TRptPonto* RptPonto = nullptr;

TRptPonto::TRptPonto(TDM& dm, QObject* parent) : QObject(parent)
{
    RptPonto = this;
    FormCreate(dm);
}

TRptPonto::~TRptPonto()
{
    if (RptPonto == this)
        RptPonto = nullptr;
}

void TRptPonto::FormCreate(TDM& dm)
{
    // Read once here, so a later change to the company name reaches only reports constructed
    // afterwards.
    m_companyName = ConfiguracaoGateway(dm).companyName();
}

// The summary's total is whatever tothorasrel holds when the pages are prepared.
QString TRptPonto::RLBand2BeforePrint() const
{
    return tothorasrel;
}

QVector<ReportPage> TRptPonto::preparePages(const QDate& printed) const
{
    return ReportLayout::prepare(
        {m_companyName, RLLabel1, RLLabel2, printed, ponto, RLBand2BeforePrint()});
}

ReportPreview* TRptPonto::Preview() const
{
    return ReportPreview::open(preparePages());
}

ReportPreview* TRptPonto::PreviewDocument(const QDate& first, const QDate& last,
                                          const QVector<EmployeeSheet>& sheets,
                                          const QStringList& leftOut,
                                          const JournalEnd& journal) const
{
    // The print date is taken once here and used in every employee's title.
    return ReportPreview::open(
        ReportLayout::prepareDocument({m_companyName, first, last, QDate::currentDate(), sheets,
                                       leftOut, journal.seq, journal.hash}),
        QStringLiteral("Relatório de Ponto de Todos os Funcionários no Período"));
}
