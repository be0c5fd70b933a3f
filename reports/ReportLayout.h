#pragma once
// Logic floor (reports/): the report's pages as data.

#include "timesheet/PeriodSheets.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <QVector>

// One thing printed on a page, on the 96-pixels-per-inch grid of the whole sheet.
struct ReportItem
{
    enum Kind
    {
        Text,
        Line
    };
    Kind kind = Text;
    QString name; // the template element it comes from (RLLabel1, RLBand4 ...)
    QRectF rect;  // a line runs from the top-left to the top-right of its rect
    QString text;
    int fontPixels = 13;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool bold = false;
};

struct ReportPage
{
    QVector<ReportItem> items;

    QStringList texts() const;
    const ReportItem* find(const QString& name) const; // the first item of that name
    int count(const QString& name) const;
};

struct ReportInput
{
    QString company;
    QString employeeLine; // RLLabel1
    QString periodLine;   // RLLabel2
    QDate printed;        // taken once when the pages are prepared
    QVector<DaySheetRow> rows;
    QString periodTotal; // RLLabel3, copied when the summary is about to print
};

// Every employee's report of one period in one document, and the active employees who have
// none.
struct DocumentInput
{
    QString company;
    QDate first, last;
    QDate printed;
    QVector<EmployeeSheet> sheets; // in the document's order
    QStringList leftOut;
    // The journal's last number and hash when the document was made, printed at the foot of
    // its last page: a later removal of the journal's end shows against the paper.
    qint64 journalSeq = 0;
    QString journalHash;
};

// The period punch report laid out as pages of data: A4 landscape, 10 mm margins, a title on
// page 1, a block per date with its column headers, and the summary after the last block.
class ReportLayout
{
public:
    static constexpr QSizeF PageSize{1123, 794};
    static constexpr qreal Margin = 38;
    static constexpr qreal BandWidth = 1047;

    static const QString LeftOutHeading;

    static QVector<ReportPage> prepare(const ReportInput& input);

    // The title's employee line (RLLabel1) and period line (RLLabel2).
    static QString employeeLine(const QString& name);
    static QString periodLine(const QDate& first, const QDate& last);

    // Each employee's report on pages of its own, with its own title, page count and summary,
    // as prepare() lays it out alone; then, when some active employee has no report, pages
    // that name them under a heading.
    static QVector<ReportPage> prepareDocument(const DocumentInput& input);
};
