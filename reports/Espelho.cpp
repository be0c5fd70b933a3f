/*
 * Replays each employee's journal of mark events into two lists of marks: the originals as
 * recorded, and the treated marks with the ones set aside. It then lays out each employee's
 * timesheet as positioned text and line items on report pages. treat tracks where each punch id
 * stands in a map, and the marks standing now decide which treated marks exist. prepare builds one
 * Sheet per employee. The Sheet keeps a cursor down the current page and places every band through
 * put, which offsets the band by the margin and that cursor. Callers start a new page whenever a
 * band would pass the bottom.
 */
#include "reports/Espelho.h"

#include "reports/DocumentText.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace Espelho {

const QString Title = QStringLiteral("Espelho de Ponto");

namespace {

// What a mark of the journal is at a moment: where it stands and whether it is the one the
// terminal recorded.
struct Live
{
    QDate date;
    QString time;
    // True only for a mark placed by a marcacao_original event and not moved since; treat prints
    // it as Original rather than Incluida.
    bool original = false;
    // The reason of the inclusion or change that put the mark here; empty for an original.
    QString reason;
    // Carried only by originals; included or moved marks hold 0.
    qint64 nsr = 0;
};

bool inPeriod(const QDate& date, const QDate& first, const QDate& last)
{
    // An invalid date falls outside every period, so marks without a valid date are dropped from
    // both lists.
    return date.isValid() && date >= first && date <= last;
}

bool earlier(const EspelhoMark& a, const EspelhoMark& b)
{
    // Orders by date, then by time text as a string, then by kind. By Kind's order, an Original
    // comes before an Incluida, Desconsiderada or Anterior at the same moment.
    return std::tie(a.date, a.time, a.kind) < std::tie(b.date, b.time, b.kind);
}

} // namespace

// Events are applied in the order given, so each change or removal sees where its punch stood
// after every earlier event. Example: punch 5 is recorded at 08:00 and changed to 08:10. This
// gives originals [08:00] and a set-aside 08:00 Desconsiderada. If punch 5 still stands, it also
// gives a treated 08:10 Incluida, so the treated list sorts to 08:00 (D), 08:10 (I).
EspelhoMarks treat(const QVector<MarkEvent>& events, const QVector<StandingMark>& standing,
                   const QDate& first, const QDate& last)
{
    EspelhoMarks marks;
    // Where each punch id stands after the events so far; insert overwrites an earlier entry for
    // the same id, and a removal drops it.
    QHash<int, Live> live;
    QVector<EspelhoMark> setAside;
    // Set-aside marks go in their own list because no standing mark refers to them; they join the
    // treated list after the standing ones.
    const auto disregard = [&](const QDate& date, const QString& time, const QString& reason) {
        setAside.push_back({date, time, EspelhoMark::Desconsiderada, reason, 0});
    };
    for (const MarkEvent& event : events) {
        if (event.event == u"marcacao_original") {
            live.insert(event.punchId, {event.date, event.time, true, {}, event.nsr});
            marks.originals.push_back(
                {event.date, event.time, EspelhoMark::Original, {}, event.nsr});
        } else if (event.event == u"marcacao_incluida") {
            live.insert(event.punchId, {event.date, event.time, false, event.reason, 0});
        } else if (event.event == u"marcacao_alterada") {
            const auto found = live.constFind(event.punchId);
            // With no earlier event for this punch, the event's own before-values tell where the
            // mark stood.
            const QDate date = found != live.cend() ? found->date : event.dateBefore;
            const QString time = found != live.cend() ? found->time : event.timeBefore;
            // Compares the position the mark already held, so a change of reason or another field
            // adds neither a set-aside mark nor a new reason.
            if (date == event.date && time == event.time)
                continue; // another column changed: the mark stands where it stood
            // An original mark moved is set aside, and its new time counts as included; one
            // not in these events was recorded before the journal and is set aside alike.
            if (found == live.cend() || found->original)
                disregard(date, time, event.reason);
            // A moved mark, original or included, now counts as included with this change's
            // reason; an included mark's old place is dropped without trace.
            live.insert(event.punchId, {event.date, event.time, false, event.reason, 0});
        } else if (event.event == u"marcacao_excluida") {
            const auto found = live.constFind(event.punchId);
            // An included mark removed was never recorded: nothing of it is kept.
            if (found == live.cend() || found->original)
                disregard(event.date, event.time, event.reason);
            // After this, a later change of the same id finds no entry and sets aside the change's
            // before-position, as for a mark recorded before the journal.
            live.remove(event.punchId);
        }
    }
    // Only marks that still stand become treated marks. A live entry whose punch is gone is
    // dropped, and a standing punch with no event keeps its current place as Anterior.
    for (const StandingMark& mark : standing) {
        const auto found = live.constFind(mark.id);
        if (found == live.cend())
            marks.treated.push_back({mark.date, mark.time, EspelhoMark::Anterior, {}, 0});
        else
            marks.treated.push_back(
                {found->date, found->time,
                 found->original ? EspelhoMark::Original : EspelhoMark::Incluida, found->reason,
                 found->nsr});
    }
    marks.treated += setAside;
    // Both lists are cut to first..last inclusive and then sorted; stable_sort keeps the incoming
    // order of marks equal in date, time and kind.
    for (QVector<EspelhoMark>* list : {&marks.originals, &marks.treated}) {
        list->erase(std::remove_if(
                        list->begin(), list->end(),
                        [&](const EspelhoMark& mark) { return !inPeriod(mark.date, first, last); }),
                    list->end());
        std::stable_sort(list->begin(), list->end(), earlier);
    }
    return marks;
}

namespace {

constexpr qreal Margin = ReportLayout::Margin;
constexpr qreal Width = ReportLayout::BandWidth;
// The lowest y any band may reach: the page's height less the bottom margin.
constexpr qreal Bottom = ReportLayout::PageSize.height() - Margin;
// A day row with one line; each reason or extra flag line adds ReasonHeight to it.
constexpr qreal RowHeight = 17;
constexpr qreal ReasonHeight = 14;
// Room kept for the signature block; pages() starts a new page when less than this is left.
constexpr qreal SignatureHeight = 96;
// Each schedule line is wrapped at this many characters, one 16-pixel band per wrapped line.
constexpr int ScheduleCharacters = 180; // of 11-pixel text on the page's width
constexpr int FlagCharacters = 26;      // in the last column

// One column of the day table: x offset inside the band before put adds Margin, width, and how its
// text aligns.
struct Column
{
    const char* caption;
    qreal left;
    qreal width;
    Qt::Alignment alignment;
};
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;
enum
{
    ColDate,
    ColOriginals,
    ColTreated,
    ColExpected,
    ColWorked,
    ColNight,
    ColExtra50,
    ColExtra100,
    ColMissing,
    ColBank,
    ColFlags,
    ColumnCount
};
// Indexed by the enum above, so entries must stay in its order. Each column ends before the next
// begins; the last ends at 902 + 145 = 1047.
constexpr Column Columns[ColumnCount] = {
    {"Data", 0, 72, Left},
    {"Marcações originais", 76, 150, Left},
    {"Marcações tratadas", 228, 226, Left},
    {"Previstas", 458, 56, Right},
    {"Trabalhadas", 518, 68, Right},
    {"Noturnas", 590, 56, Right},
    {"Extras 50%", 650, 62, Right},
    {"Extras 100%", 716, 66, Right},
    {"Faltas", 786, 50, Right},
    {"Banco", 840, 54, Right},
    {"Ocorrências", 902, 145, Left},
};

// The rect is relative to the band being built; put shifts it onto the page.
ReportItem text(const QString& name, const QRectF& rect, const QString& value, int pixels,
                Qt::Alignment alignment = Left, bool bold = false)
{
    return {ReportItem::Text, name, rect, value, pixels, alignment, bold};
}

ReportItem line(const QString& name, qreal left, qreal top, qreal width)
{
    return {ReportItem::Line, name, QRectF(left, top, width, 0), {}, 0, {}, false};
}

// Day rows print zero durations blank so only nonzero hours show; the totals print zeros through
// hoursMinutes.
QString blankIfZero(qint64 seconds)
{
    return seconds == 0 ? QString() : DocumentText::hoursMinutes(seconds);
}

QString markText(const EspelhoMark& mark)
{
    // Indexed by EspelhoMark::Kind, so the tags follow its order: none for Original, then (I),
    // (D), (A). Any new kind needs a tag here.
    static const char* const Tags[] = {"", " (I)", " (D)", " (A)"};
    return DocumentText::clock(mark.time) + QLatin1String(Tags[mark.kind]);
}

QString kindWord(EspelhoMark::Kind kind)
{
    // Called only for Incluida and Desconsiderada marks; any other kind would read desconsiderada.
    return kind == EspelhoMark::Incluida ? QStringLiteral("incluída")
                                         : QStringLiteral("desconsiderada");
}

// One employee's pages, the page count left to fill.
class Sheet
{
public:
    // Keeps references to the input and the employee, so both must outlive the Sheet; prepare uses
    // it within one expression.
    Sheet(const EspelhoInput& input, const EspelhoEmployee& employee)
        : m_input(input), m_employee(employee)
    {
    }

    QVector<ReportPage> pages()
    {
        // Must come first: put writes to the last page and would have none to write to.
        newPage();
        // A schedule of seven different days is longer than the page is wide.
        for (const QString& schedule : scheduleLines())
            for (const QString& line : DocumentText::wrapped(schedule, ScheduleCharacters))
                put(16,
                    {text(QStringLiteral("EspelhoSchedule"), QRectF(0, 0, Width, 14), line, 11)});
        // The first page's column header comes after the schedule lines; newPage adds it directly
        // only from the second page on.
        m_top += 4;
        columnHeader();
        for (const ApuracaoDay& day : m_employee.apuracao.days)
            dayRows(day);
        totals();
        // Needing a full SignatureHeight left means signatures never overlap the totals when they
        // move the block down.
        if (m_top + SignatureHeight > Bottom)
            newPage();
        signatures();
        // Fills the empty EspelhoPage placeholders newPage left, now that this employee's total is
        // known; with three pages they read Página 1 de 3 to Página 3 de 3.
        for (qsizetype i = 0; i < m_pages.size(); ++i)
            for (ReportItem& item : m_pages[i].items)
                if (item.name == u"EspelhoPage")
                    item.text = QStringLiteral("Página %1 de %2").arg(i + 1).arg(m_pages.size());
        return m_pages;
    }

private:
    // Items arrive with band-relative rects; each is shifted by the left margin and the cursor,
    // then the cursor moves down by the band's height, whatever the items' own extent.
    void put(qreal height, const QVector<ReportItem>& items)
    {
        for (ReportItem item : items) {
            item.rect.translate(Margin, m_top);
            m_pages.back().items.push_back(item);
        }
        m_top += height;
    }

    QString employerName() const
    {
        // Falls back to the registry's company name while the employer has no record.
        return m_input.employer.present ? m_input.employer.legalName : m_input.companyName;
    }

    // Resets the cursor to the top margin and lays the 96-pixel heading band, whose placeholder
    // page number pages() fills later.
    void newPage()
    {
        m_pages.push_back({});
        m_top = Margin;
        const EmployerRecord& employer = m_input.employer;
        QString identification = employer.present
                                     ? DocumentText::employerId(employer.kind, employer.document)
                                     : QStringLiteral("CNPJ ou CPF do empregador não informado");
        if (!employer.cno.isEmpty())
            identification += QStringLiteral("   CNO ") + employer.cno;
        if (!employer.caepf.isEmpty())
            identification += QStringLiteral("   CAEPF ") + employer.caepf;
        if (!employer.workplace.isEmpty())
            identification += QStringLiteral("   Local de trabalho: ") + employer.workplace;
        const EmployeeDocuments& record = m_employee.record;
        const auto orMissing = [](const QString& value) {
            return value.isEmpty() ? QStringLiteral("não informado") : value;
        };
        // The name prints as it is; CPF, admission and job title read "não informado" when the
        // formatted value is empty.
        const QString person =
            QStringLiteral("Trabalhador: %1   CPF: %2   Admissão: %3   Cargo: %4")
                .arg(m_employee.name, orMissing(DocumentText::cpf(record.cpf)),
                     orMissing(DocumentText::date(record.admission)), orMissing(record.jobTitle));
        put(96,
            {line(QStringLiteral("EspelhoTop"), 0, 0, Width),
             text(QStringLiteral("EspelhoEmployer"), QRectF(0, 3, 800, 18), employerName(), 15,
                  Left, true),
             text(QStringLiteral("EspelhoPage"), QRectF(Width - 200, 5, 200, 16), {}, 12, Right),
             text(QStringLiteral("EspelhoEmployerId"), QRectF(0, 23, Width, 16), identification,
                  12),
             text(QStringLiteral("EspelhoTitle"), QRectF(0, 41, 700, 18),
                  QStringLiteral("%1 do período de %2 a %3")
                      .arg(Title, DocumentText::date(m_input.first),
                           DocumentText::date(m_input.last)),
                  14, Left, true),
             text(QStringLiteral("EspelhoIssued"), QRectF(Width - 240, 43, 240, 16),
                  QStringLiteral("Emitido em ") + DocumentText::date(m_input.issued), 12, Right),
             text(QStringLiteral("EspelhoEmployee"), QRectF(0, 62, Width, 16), person, 12),
             line(QStringLiteral("EspelhoTop"), 0, 82, Width)});
        // Pages after the first repeat the column header so day rows continuing there stay
        // labelled.
        if (m_pages.size() > 1)
            columnHeader();
    }

    QStringList scheduleLines() const
    {
        // A period with no schedule in force still prints one schedule line saying so.
        if (m_employee.schedule.isEmpty())
            return {QStringLiteral("Horário contratual: não atribuído no período")};
        QStringList lines;
        for (const QString& schedule : m_employee.schedule)
            lines << QStringLiteral("Horário contratual: ") + schedule;
        return lines;
    }

    void columnHeader()
    {
        QVector<ReportItem> items;
        for (const Column& column : Columns)
            items << text(QStringLiteral("EspelhoColumns"),
                          QRectF(column.left, 1, column.width, 14),
                          QString::fromUtf8(column.caption), 11, column.alignment, true);
        items << line(QStringLiteral("EspelhoColumnsLine"), 0, 17, Width);
        put(20, items);
    }

    void dayRows(const ApuracaoDay& day)
    {
        // Scans the employee's whole list for each day; marks on dates with no ApuracaoDay are
        // never printed.
        const auto ofDate = [&day](const QVector<EspelhoMark>& marks) {
            QVector<EspelhoMark> found;
            for (const EspelhoMark& mark : marks)
                if (mark.date == day.date)
                    found << mark;
            return found;
        };
        const QVector<EspelhoMark> originals = ofDate(m_employee.marks.originals);
        const QVector<EspelhoMark> treated = ofDate(m_employee.marks.treated);
        QStringList reasons;
        QStringList originalTexts, treatedTexts;
        for (const EspelhoMark& mark : originals)
            originalTexts << markText(mark);
        for (const EspelhoMark& mark : treated) {
            treatedTexts << markText(mark);
            // Only included and set-aside marks get a reason line; an empty reason prints as "sem
            // motivo informado".
            if (mark.kind == EspelhoMark::Incluida || mark.kind == EspelhoMark::Desconsiderada)
                reasons << QStringLiteral("%1 %2: %3")
                               .arg(DocumentText::clock(mark.time), kindWord(mark.kind),
                                    mark.reason.isEmpty() ? QStringLiteral("sem motivo informado")
                                                          : mark.reason);
        }
        QStringList flags;
        // A rest day or holiday comes first among the flags, before the day's own flags.
        if (day.kind == DayKind::Descanso)
            flags << QStringLiteral("descanso");
        else if (day.kind == DayKind::Feriado)
            flags << QStringLiteral("feriado") +
                         (day.holiday.isEmpty() ? QString() : QStringLiteral(": ") + day.holiday);
        flags += day.flags;
        // The flags cell stays blank here because flag lines are drawn separately below. The date
        // cell takes the first five characters of the formatted date plus a three-letter lowercase
        // Brazilian Portuguese weekday.
        const QString values[ColumnCount] = {
            DocumentText::date(day.date).left(5) + u' ' +
                QLocale(QLocale::Portuguese, QLocale::Brazil)
                    .dayName(day.date.dayOfWeek(), QLocale::ShortFormat)
                    .left(3)
                    .toLower(),
            originalTexts.join(u' '),
            treatedTexts.join(u' '),
            blankIfZero(day.expected),
            blankIfZero(day.workedReduced),
            blankIfZero(day.nightReduced),
            blankIfZero(day.extra50),
            blankIfZero(day.extra100),
            blankIfZero(day.missing),
            day.bankBalance ? DocumentText::hoursMinutes(*day.bankBalance) : QString(),
            {},
        };
        // A holiday's name and several flags go on under the date's line in their column.
        const QStringList flagLines =
            DocumentText::wrapped(flags.join(QStringLiteral(", ")), FlagCharacters);
        // Reasons and the flag lines after the first share the lines under the date. Example: two
        // reasons and flags wrapped to three lines give max(2, 2) = 2, so the height is 17 + 2 ×
        // 14 + 3 = 48. When the flags wrap to no line, the max lifts the −1 to the reason count.
        const qsizetype extraLines = std::max(reasons.size(), flagLines.size() - 1);
        const qreal height = RowHeight + extraLines * ReasonHeight + 3;
        // Keeps 4 pixels above Bottom free; the new page's header and column header come before
        // this row.
        if (m_top + height > Bottom - 4)
            newPage();
        QVector<ReportItem> items;
        for (int i = 0; i < ColumnCount; ++i)
            items << text(QStringLiteral("EspelhoDay"),
                          QRectF(Columns[i].left, 2, Columns[i].width, 14), values[i], 11,
                          Columns[i].alignment);
        // The first flag line sits on the date's line; each later line lands at RowHeight + (i −
        // 1) × 14, the same tops the reasons use.
        for (qsizetype i = 0; i < flagLines.size(); ++i)
            items << text(QStringLiteral("EspelhoFlags"),
                          QRectF(Columns[ColFlags].left,
                                 i == 0 ? 2 : RowHeight + (i - 1) * ReasonHeight,
                                 Columns[ColFlags].width, 14),
                          flagLines[i], 11);
        qreal top = RowHeight;
        for (const QString& reason : reasons) {
            // Starts under the treated marks and is 600 wide, so it ends at 228 + 600 = 828, left
            // of the flags column at 902.
            items << text(QStringLiteral("EspelhoReason"),
                          QRectF(Columns[ColTreated].left, top, 600, 13),
                          QStringLiteral("Motivo: ") + reason, 10);
            top += ReasonHeight;
        }
        items << line(QStringLiteral("EspelhoDayLine"), 0, height, Width);
        put(height, items);
    }

    void totals()
    {
        const ApuracaoTotals& totals = m_employee.apuracao.totals;
        // 17 + 2 × 16 + 8 = 57: the totals line, the bank line and the legend, with room under
        // them.
        const qreal height = RowHeight + 2 * 16 + 8;
        if (m_top + height > Bottom)
            newPage();
        QVector<ReportItem> items{text(QStringLiteral("EspelhoTotals"), QRectF(0, 2, 200, 14),
                                       QStringLiteral("Totais do período"), 11, Left, true)};
        const std::pair<int, qint64> sums[] = {
            {ColExpected, totals.expected},  {ColWorked, totals.workedReduced},
            {ColNight, totals.nightReduced}, {ColExtra50, totals.extra50},
            {ColExtra100, totals.extra100},  {ColMissing, totals.missing}};
        for (const auto& [column, seconds] : sums)
            items << text(QStringLiteral("EspelhoTotals"),
                          QRectF(Columns[column].left, 2, Columns[column].width, 14),
                          DocumentText::hoursMinutes(seconds), 11, Right, true);
        items << text(QStringLiteral("EspelhoBank"), QRectF(0, RowHeight + 4, Width, 14),
                      totals.bankBalance
                          ? QStringLiteral("Saldo do banco de horas em %1: %2")
                                .arg(DocumentText::date(m_input.last),
                                     DocumentText::hoursMinutes(*totals.bankBalance))
                          : QStringLiteral("Banco de horas: não se aplica no período"),
                      11)
              << text(QStringLiteral("EspelhoLegend"), QRectF(0, RowHeight + 20, Width, 13),
                      QStringLiteral("Horas em H:MM. Trabalhadas e noturnas com a redução da "
                                     "hora noturna. (I) marcação incluída, (D) marcação "
                                     "desconsiderada, com o motivo abaixo da data; (A) "
                                     "marcação registrada antes do diário de registros."),
                      10);
        put(height, items);
    }

    void signatures()
    {
        // pages() already ensured m_top + 96 ≤ Bottom, so the second term wins and the block sits
        // at Bottom − 66. The captions then end near Bottom − 19, and a short last page gets its
        // signatures at the foot rather than under the totals.
        m_top = std::max(m_top + 30, Bottom - SignatureHeight + 30);
        put(46, {line(QStringLiteral("EspelhoSignature"), 40, 30, 400),
                 line(QStringLiteral("EspelhoSignature"), Width - 440, 30, 400),
                 text(QStringLiteral("EspelhoSignatureCaption"), QRectF(40, 33, 400, 14),
                      QStringLiteral("Empregador: ") + employerName(), 11, Qt::AlignHCenter),
                 text(QStringLiteral("EspelhoSignatureCaption"), QRectF(Width - 440, 33, 400, 14),
                      QStringLiteral("Trabalhador: ") + m_employee.name, 11, Qt::AlignHCenter)});
        // Placed with absolute coordinates, in the bottom margin just under Bottom, so it adds
        // Margin itself instead of going through put.
        if (!m_input.journalHash.isEmpty())
            m_pages.back().items << text(
                QStringLiteral("JournalEnd"),
                QRectF(Margin, ReportLayout::PageSize.height() - Margin + 4, Width, 14),
                QStringLiteral("Diário de registros ao emitir: último seq %1, hash %2")
                    .arg(m_input.journalSeq)
                    .arg(m_input.journalHash),
                11);
    }

    const EspelhoInput& m_input;
    const EspelhoEmployee& m_employee;
    QVector<ReportPage> m_pages;
    // The y where the next band starts on the current page, in page coordinates.
    qreal m_top = 0;
};

} // namespace

// Each employee starts on fresh pages, and page numbers count within that employee only.
QVector<ReportPage> prepare(const EspelhoInput& input)
{
    QVector<ReportPage> pages;
    for (const EspelhoEmployee& employee : input.employees)
        pages += Sheet(input, employee).pages();
    return pages;
}

} // namespace Espelho
