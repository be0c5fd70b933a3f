#pragma once
// Windows floor (reports/): the report form that opens the preview.

#include "db/Journal.h"
#include "reports/ReportLayout.h"

#include <QObject>

class ReportPreview;
class TDM;

// The period punch report: the day sheet rows of one build, the company name and the two
// title lines; Preview() prepares the pages and shows them in a preview window that outlives
// this object.
class TRptPonto : public QObject
{
    Q_OBJECT

public:
    // Reads the company settings (Select * From configuracao). Throws AppError.
    explicit TRptPonto(TDM& dm, QObject* parent = nullptr);
    ~TRptPonto() override;

    QVector<DaySheetRow> ponto; // the rows to print, in date and time order
    QString RLLabel1;           // "Nome do Funcionario => ..."
    QString RLLabel2;           // "Relatorio de Ponto do Funcionario no Periodo: ..."
    QString tothorasrel;        // the period total, given by the options window with the titles
    QString companyName() const { return m_companyName; }

    // The summary's period total (RLLabel3), taken when the summary is about to print.
    QString RLBand2BeforePrint() const;
    QVector<ReportPage> preparePages(const QDate& printed = QDate::currentDate()) const;
    ReportPreview* Preview() const;
    // Every employee's report of the period in one preview, with the page that names the
    // active employees left out (ReportLayout::prepareDocument), and the journal's end as it
    // was when the document was made.
    ReportPreview* PreviewDocument(const QDate& first, const QDate& last,
                                   const QVector<EmployeeSheet>& sheets, const QStringList& leftOut,
                                   const JournalEnd& journal) const;

private:
    void FormCreate(TDM& dm);

    QString m_companyName;
};

extern TRptPonto* RptPonto;
