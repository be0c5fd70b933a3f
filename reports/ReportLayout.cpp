/*
 * Turns a period punch report's input into pages of positioned text and line items, without
 * drawing anything. A small Pages cursor keeps the current page and the next free y. Each band is
 * checked with fits, moved to a new page when needed, and its band-relative items are shifted onto
 * the page. prepare lays out one employee's title, per-date blocks and summary, then writes the
 * page count into the title. prepareDocument joins those per employee, adds pages naming left-out
 * employees, and can put a journal line at the foot of the last page.
 */
#include "reports/ReportLayout.h"

#include "db/Formats.h"

namespace {

// The lowest y a band may reach: 794 - 38 = 756 on the whole-sheet grid.
constexpr qreal Bottom = ReportLayout::PageSize.height() - ReportLayout::Margin;

struct Header
{
    qreal left;
    qreal width;
    const char* caption;
};
// Column header captions with their band-relative left and width; columnHeader draws all seven
// entries in this order.
constexpr Header Headers[] = {
    {1, 39, "Data "},
    {104, 77, "H.Inicio Dia"},
    {192, 108, "H.Saida Almoço"},
    {312, 123, "H.Retorno Almoço"},
    {448, 75, "H.Final Dia"},
    {544, 76, "H.Total Dia"},
    {640, 153, "Assinatura Funcionário"},
};

struct Cell
{
    const char* name;
    qreal left;
    qreal width;
};
// The six detail cells, in the order of the values detail builds: date, the four times and the day
// total. Their lefts match the first six header lefts.
constexpr Cell Cells[] = {
    {"RLDBText2", 1, 29},      {"rldbtxthora", 104, 29},   {"rldbtxthora1", 192, 43},
    {"rldbtxthora2", 312, 43}, {"rldbtxthora02", 448, 43}, {"rldbtxthora03", 544, 61},
};

QString timeText(const QString& value)
{
    return Formats::longTime(Formats::timeOfDay(value)); // empty slot: nothing
}

// Layout cursor over a page list: m_top is the next free y on the last page, and construction
// already adds the first page.
class Pages
{
public:
    explicit Pages(QVector<ReportPage>& pages) : m_pages(pages) { newPage(); }

    // True when a band of that height placed at m_top ends at or above Bottom; e.g. with m_top at
    // 736, a 20-high band ends at 756 and still fits.
    bool fits(qreal height) const { return m_top + height <= Bottom; }
    void newPage()
    {
        m_pages.push_back({});
        m_top = ReportLayout::Margin;
    }
    // Places a band of the given height at the current position; items are band-relative.
    void band(qreal height, const QVector<ReportItem>& items)
    {
        // Items are taken by value, so shifting them leaves the caller's vector untouched.
        for (ReportItem item : items) {
            // Band-relative to sheet coordinates: x gains the left margin and y the current top. A
            // cell at (104, 1) in a band starting at 97 lands at (142, 98).
            item.rect.translate(ReportLayout::Margin, m_top);
            m_pages.back().items.push_back(item);
        }
        // The cursor moves by the declared band height, whatever the items' own extent.
        m_top += height;
    }

private:
    QVector<ReportPage>& m_pages;
    qreal m_top = 0;
};

ReportItem text(const QString& name, QRectF rect, const QString& value, int pixels = 13,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    return {ReportItem::Text, name, rect, value, pixels, alignment, false};
}

ReportItem line(const QString& name, qreal top)
{
    // A rule across the full band width; its rect has zero height, so it is drawn along the rect's
    // top at the given band-relative y.
    return {ReportItem::Line, name, QRectF(0, top, ReportLayout::BandWidth, 0), {}, 0, {}, false};
}

QVector<ReportItem> columnHeader()
{
    // A 20-high band: a rule at its top, then the seven captions at 15 pixels.
    QVector<ReportItem> items{line(QStringLiteral("RLGroup1"), 0)};
    for (const Header& header : Headers)
        items << text(QStringLiteral("RLBand3"), QRectF(header.left, 1, header.width, 17),
                      QString::fromUtf8(header.caption), 15);
    return items;
}

QVector<ReportItem> detail(const DaySheetRow& row)
{
    // The date and time texts, one per entry of Cells; the loop below relies on both arrays having
    // six entries.
    const QString values[] = {Formats::shortDate(row.data), timeText(row.hora),
                              timeText(row.hora01),         timeText(row.hora02),
                              timeText(row.hora03),         timeText(row.totalhoras)};
    QVector<ReportItem> items;
    for (int i = 0; i < 6; ++i)
        items << text(QString::fromLatin1(Cells[i].name),
                      QRectF(Cells[i].left, 1, Cells[i].width, 16), values[i]);
    items << line(QStringLiteral("RLBand4"), 20); // bottom line
    return items;
}

// What every title band starts with: its top line, the company and the date.
QVector<ReportItem> titleBand(const QString& company, const QDate& printed)
{
    // Three items at the same band-relative positions in both title bands; callers append their
    // own labels with <<.
    return {line(QStringLiteral("RLBand1"), 0),
            text(QStringLiteral("RLDBText4"), QRectF(1, 3, 43, 17), company, 15),
            text(QStringLiteral("RLSystemInfo1"), QRectF(744, 5, 74, 16),
                 QStringLiteral("Data: ") + Formats::shortDate(printed))};
}

} // namespace

const QString ReportLayout::LeftOutHeading =
    QStringLiteral("Funcionários ativos sem batidas no período:");

// Only Text items, in page order; lines are skipped.
QStringList ReportPage::texts() const
{
    QStringList list;
    for (const ReportItem& item : items)
        if (item.kind == ReportItem::Text)
            list << item.text;
    return list;
}

// Returns a pointer into items, which stays valid only while the page's item vector is not
// changed.
const ReportItem* ReportPage::find(const QString& name) const
{
    for (const ReportItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// Counts every item of that name, of either kind.
int ReportPage::count(const QString& name) const
{
    return static_cast<int>(std::count_if(
        items.begin(), items.end(), [&](const ReportItem& item) { return item.name == name; }));
}

QVector<ReportPage> ReportLayout::prepare(const ReportInput& input)
{
    QVector<ReportPage> pages;
    // Constructing Pages already adds the first page, so pages is never empty and pages.front()
    // below always exists.
    Pages place(pages);

    // The 59-high title band moves the top from 38 to 97. RLSystemInfo2 starts empty and gets the
    // page count only once every page is known.
    place.band(59,
               titleBand(input.company, input.printed)
                   << text(QStringLiteral("RLLabel1"), QRectF(1, 23, 58, 16), input.employeeLine)
                   << text(QStringLiteral("RLLabel2"), QRectF(1, 43, 58, 16), input.periodLine)
                   << text(QStringLiteral("RLSystemInfo2"), QRectF(744, 24, 160, 16), {}));

    // Counts detail bands, one per row, for the summary's record count.
    int details = 0;
    // There is no increment here: the inner loop advances i. Because that loop starts on a row of
    // the current date, each pass takes at least one row. Rows of one date form one block only
    // when they are consecutive; a date met again later opens another block.
    for (qsizetype i = 0; i < input.rows.size();) {
        // One block per date: its top line and column headers, then its lines.
        const QDate date = input.rows[i].data;
        // A column header never stands alone at a page's foot: its first line goes with it.
        if (!place.fits(20 + 20))
            place.newPage();
        // Worked numbers: on a fresh page the header ends at 58, and detail k starts at 58 +
        // 20(k-1). Fits needs that plus 20 to stay within 756, so 34 lines fit below a header.
        place.band(20, columnHeader());
        for (; i < input.rows.size() && input.rows[i].data == date; ++i) {
            // After this break, the repeated header and this row both fit, since a fresh page has
            // 718 units free.
            if (!place.fits(20)) {
                place.newPage();
                place.band(20, columnHeader()); // the block goes on: its headers again
            }
            place.band(20, detail(input.rows[i]));
            ++details;
        }
    }

    // The 21-high summary follows the last block and moves to a new page only when it does not
    // fit. With no rows it follows the title directly and shows a count of 0.
    if (!place.fits(21))
        place.newPage();
    // The summary band: a top rule, the record count right-aligned in its 253-wide box, and the
    // period total.
    place.band(21, {line(QStringLiteral("RLBand2"), 0),
                    text(QStringLiteral("RLSystemInfo3"), QRectF(1, 2, 253, 16),
                         QStringLiteral("Quantidade de Resgistros => %1").arg(details), 13,
                         Qt::AlignRight | Qt::AlignTop),
                    text(QStringLiteral("RLLabel3"), QRectF(543, 0, 58, 16), input.periodTotal)});

    // Every "Pagina: " shows the number of the last page.
    for (ReportItem& item : pages.front().items)
        if (item.name == u"RLSystemInfo2")
            item.text = QStringLiteral("Pagina: %1").arg(pages.size());
    return pages;
}

QString ReportLayout::employeeLine(const QString& name)
{
    return QStringLiteral("Nome do Funcionario => ") + name;
}

QString ReportLayout::periodLine(const QDate& first, const QDate& last)
{
    return QStringLiteral("Relatorio de Ponto do Funcionario no Periodo: ") +
           Formats::shortDate(first) + QStringLiteral(" à ") + Formats::shortDate(last);
}

// Each employee's pages come from prepare alone, so each has its own title and its own Pagina
// count rather than the document's total.
QVector<ReportPage> ReportLayout::prepareDocument(const DocumentInput& input)
{
    QVector<ReportPage> pages;
    const QString period = periodLine(input.first, input.last);
    for (const EmployeeSheet& sheet : input.sheets)
        pages += prepare({input.company, employeeLine(sheet.name), period, input.printed,
                          sheet.rows, sheet.periodTotal});
    // Takes the pages by value. When a journal hash is given and a page exists, it adds the
    // journal line to the last page at y 794 - 38 + 4 = 760, in the bottom margin below where any
    // band can reach.
    const auto withJournal = [&input](QVector<ReportPage> document) {
        if (!input.journalHash.isEmpty() && !document.isEmpty())
            document.back().items.push_back(
                text(QStringLiteral("JournalEnd"),
                     QRectF(Margin, PageSize.height() - Margin + 4, BandWidth, 14),
                     QStringLiteral("Diário de registros ao emitir: último seq %1, hash %2")
                         .arg(input.journalSeq)
                         .arg(input.journalHash),
                     11));
        return document;
    };
    // With no left-out names there are no extra pages. With no sheets either, the document is
    // empty and gets no journal line.
    if (input.leftOut.isEmpty())
        return withJournal(pages);

    // The left-out list gets its own cursor, so it always starts on a new page after the last
    // report page.
    QVector<ReportPage> leftOut;
    Pages place(leftOut);
    // The company, the period and the date as the reports' titles give them, then the heading.
    place.band(39, titleBand(input.company, input.printed)
                       << text(QStringLiteral("RLLabel2"), QRectF(1, 23, 58, 16), period));
    place.band(24,
               {line(QStringLiteral("LeftOutLine"), 0),
                text(QStringLiteral("LeftOutHeading"), QRectF(1, 4, 400, 17), LeftOutHeading, 15)});
    // One 20-high band per name with a rule under it; a page break repeats neither the title nor
    // the heading.
    for (const QString& name : input.leftOut) {
        if (!place.fits(20))
            place.newPage();
        place.band(20, {text(QStringLiteral("LeftOutName"), QRectF(1, 2, 400, 16), name),
                        line(QStringLiteral("LeftOutLine"), 20)});
    }
    // Left-out pages go last, so the journal line lands on the final left-out page when there is
    // one.
    return withJournal(pages + leftOut);
}
