#include "timesheet/DaySheetBuilder.h"

#include "db/DatabaseError.h"
#include "db/DaySheetGateway.h"
#include "db/Formats.h"
#include "db/NamedLock.h"
#include "db/Tables.h"
#include "db/UDm.h"

namespace {

QString slotText(qint64 ms)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % (24 * 3600 * 1000)))
        .toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

DaySheetBusy::DaySheetBusy(const QString& detail)
    : AppError(detail.isEmpty() ? DaySheetBuilder::BusyText
                                : DaySheetBuilder::BusyText + u'\n' + detail)
{
}

const QString DaySheetBuilder::LockName = QStringLiteral("ponto.pontocontadortemp");
const QString DaySheetBuilder::BusyText =
    QStringLiteral("O quadro de horas está sendo montado em outra estação. Tente novamente em "
                   "alguns instantes.");

PontoGateway::PeriodOrder DaySheetBuilder::punchOrder(DaySheetVariant variant)
{
    return variant == DaySheetVariant::Correction ? PontoGateway::PeriodOrder::DateTimeId
                                                  : PontoGateway::PeriodOrder::DateTime;
}

qint64 DaySheetBuilder::wholeMinutes(qint64 fromMs, qint64 toMs)
{
    return std::abs(toMs - fromMs) / 60000;
}

QVector<DaySheetRow> DaySheetBuilder::compute(const QVector<PunchRow>& punches, double employeeCode,
                                              const QString& employeeName)
{
    QVector<DaySheetRow> rows;
    QDate previous;
    int ordinal = 0;
    qint64 slotMs[4] = {};
    for (const PunchRow& punch : punches) {
        if (punch.data != previous || rows.isEmpty()) {
            previous = punch.data;
            std::fill(std::begin(slotMs), std::end(slotMs), 0);
            ordinal = 0;
        }
        if (ordinal < 4) {
            // A punch without a time fills its slot with midnight, which counts as absent.
            const qint64 ms = Formats::timeTextMsecs(punch.hora).value_or(0);
            slotMs[ordinal] = ms;
            if (ordinal == 0)
                rows.push_back({});
            DaySheetRow& row = rows.back();
            QString* slot[] = {&row.hora, &row.hora01, &row.hora02, &row.hora03};
            *slot[ordinal] = slotText(ms);
            row.data = punch.data;
            row.codigofuncionario = employeeCode;
            row.nomefuncionario = employeeName;
            row.c = ordinal + 1;

            qint64 minutes = 0;
            if (slotMs[1] != 0)
                minutes = wholeMinutes(slotMs[0], slotMs[1]);
            if (slotMs[3] != 0)
                minutes += wholeMinutes(slotMs[2], slotMs[3]);
            row.totalhoras = QStringLiteral("%1:%2:00")
                                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        }
        // A fifth or later punch of a date takes no slot; the build goes on to the period's end.
        ++ordinal;
    }
    return rows;
}

DaySheet DaySheetBuilder::build(int employeeCode, const QString& employeeName, const QDate& first,
                                const QDate& last, DaySheetVariant variant)
{
    try {
        return buildOnce(employeeCode, employeeName, first, last, variant);
    } catch (const DatabaseError& error) {
        // The build is one unit: its named lock went with the lost link, so none of its
        // statements is sent again on its own. It starts again from the lock, once; it writes
        // nothing but the work table, which every build empties first.
        if (error.kind() != DatabaseError::Kind::LinkLost)
            throw;
    }
    return buildOnce(employeeCode, employeeName, first, last, variant);
}

QString DaySheetBuilder::periodTotal(const QVector<DaySheetRow>& rows)
{
    if (rows.isEmpty())
        return {};
    // Summed as seconds, with no ceiling at the server's 838:59:59 and hours past 23.
    qint64 seconds = 0;
    for (const DaySheetRow& row : rows)
        seconds += Formats::timeTextMsecs(row.totalhoras).value_or(0) / 1000;
    return Formats::durationText(seconds);
}

DaySheet DaySheetBuilder::buildOnce(int employeeCode, const QString& employeeName,
                                    const QDate& first, const QDate& last, DaySheetVariant variant)
{
    // Builds on this server take turns under the named lock, also with workstations of the
    // earlier version, which truncate the work table under it; it bounds the session's waits
    // too. A named lock is one server's: builds on other servers of a cluster are kept apart
    // by the work table's own transaction.
    NamedLock lock(m_dm, LockName, m_lockTimeoutSeconds);
    if (!lock.isHeld())
        throw DaySheetBusy();
    try {
        DaySheet sheet;
        const double code = employeeCode;
        sheet.punches = PontoGateway(m_dm).selectPeriod(code, first, last, punchOrder(variant));
        sheet.hadPunches = !sheet.punches.isEmpty();
        if (sheet.hadPunches) {
            // The rows shown are the rows written, as the table holds them: the name cut to
            // its column's length. Nothing is read back, so the day sheet is this build's
            // even where another workstation's build got into the table meanwhile.
            sheet.rows =
                compute(sheet.punches, code,
                        Formats::leftCharacters(employeeName, Tables::NomeFuncionarioLength));
            sheet.periodTotal = periodTotal(sheet.rows);
        }
        writeTable(sheet.rows);
        lock.release();
        return sheet;
    } catch (const DatabaseError& error) {
        if (error.kind() == DatabaseError::Kind::LockBusy)
            throw DaySheetBusy(error.detail());
        throw;
    }
}

void DaySheetBuilder::writeTable(const QVector<DaySheetRow>& rows)
{
    for (int attempt = 1;; ++attempt) {
        try {
            DaySheetGateway(m_dm).replace(rows);
            return;
        } catch (const DatabaseError& error) {
            // Another server of a cluster committed its build first: this write was undone
            // whole, and goes again whole. A lock waited out is told as busy.
            if (!error.deadlock() || attempt >= DatabaseError::ConflictTries)
                throw;
        }
        DatabaseError::pauseAfterConflict(attempt);
    }
}
