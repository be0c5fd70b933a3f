/*
 * Turns the calls of three gateways into parameterised statements on TDM, and their rows back into
 * the ScheduleData structs. Reads go through m_dm.read and writes through m_dm.exec. Most writes
 * are wrapped in keepingRules, which turns the server's refusals of its rules (signals, foreign
 * keys, checks) into AppError with a sentence and rethrows every other DatabaseError as it came.
 * Several writes use INSERT … ON DUPLICATE KEY UPDATE, so one statement both creates a row and
 * replaces the one with the same key.
 */
#include "db/ScheduleGateways.h"

#include "db/DatabaseError.h"
#include "db/UDm.h"

namespace {

// These are the columns of horario in the order of HorarioRow::days, Monday first. Each name also
// serves as its placeholder name, so days[day] goes to column Weekdays[day].
const char* const Weekdays[] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};

// The server's refusal of a rule it keeps, as the sentence a user reads; other failures as
// they came.
template <typename Call>
auto keepingRules(Call call, const QString& foreignKey = {}) -> decltype(call())
{
    // The return type follows the call's, so callers can read affectedRows or lastInsertId from
    // the SqlResult it gives.
    try {
        return call();
    } catch (const DatabaseError& error) {
        switch (error.code()) {
        case 1644: // SIGNAL of a trigger or routine: its text is the sentence
            throw AppError(error.detail());
        case 1451: // a row still named by another table
        case 1452: // naming a row that does not exist
            // Without a foreignKey sentence these two codes fall through to the rethrow below, so
            // the caller sees the server's own DatabaseError.
            if (!foreignKey.isEmpty())
                throw AppError(foreignKey);
            break;
        case 4025: // a CHECK constraint
            throw AppError(QStringLiteral("O servidor recusou o valor: %1").arg(error.detail()));
        default:
            break;
        }
        // Rethrows the original DatabaseError with its code intact; a duplicate key (1062) comes
        // out this way, which create relies on.
        throw;
    }
}

} // namespace

// Every schedule by code. The nine columns are read by position: 0 and 1 are code and description,
// 2 to 8 are Monday to Sunday.
QVector<HorarioRow> HorarioGateway::schedules()
{
    SqlResult result = m_dm.read(QStringLiteral("SELECT codigo, descricao, seg, ter, qua, qui, "
                                                "sex, sab, dom FROM horario ORDER BY codigo"));
    QVector<HorarioRow> rows;
    rows.reserve(result.size());
    while (result.next()) {
        HorarioRow row{result.value(0).toString(), result.value(1).toString(), {}};
        for (int day = 0; day < 7; ++day) {
            const QVariant value = result.value(2 + day);
            // A NULL day becomes a null QString, the rest-day mark of HorarioRow; a stored text is
            // kept as written.
            row.days[day] = value.isNull() ? QString() : value.toString();
        }
        rows.push_back(row);
    }
    return rows;
}

void HorarioGateway::save(const HorarioRow& schedule)
{
    // Replacing: a taken code rewrites that schedule instead of failing.
    write(schedule, true);
}

bool HorarioGateway::create(const HorarioRow& schedule)
{
    // The plain INSERT fails on a taken code. keepingRules passes 1062 through unchanged, so it is
    // caught here and told as false; any other failure is rethrown.
    try {
        write(schedule, false);
        return true;
    } catch (const DatabaseError& error) {
        if (error.code() == 1062) // the key taken
            return false;
        throw;
    }
}

// Builds one INSERT whose column, placeholder and update lists all come from Weekdays in the same
// order. For Monday that gives column seg, value :seg and update seg = VALUES(seg).
void HorarioGateway::write(const HorarioRow& schedule, bool replacing)
{
    SqlParams params{{QStringLiteral("codigo"), schedule.code},
                     {QStringLiteral("descricao"), schedule.description}};
    QStringList columns, values, updates;
    for (int day = 0; day < 7; ++day) {
        const QString name = QLatin1String(Weekdays[day]);
        columns << name;
        values << u':' + name;
        updates << QStringLiteral("%1 = VALUES(%1)").arg(name);
        // An empty or null day is bound as a null value of string type rather than as an empty
        // text.
        params.push_back({name, schedule.days[day].isEmpty()
                                    ? QVariant(QMetaType(QMetaType::QString))
                                    : QVariant(schedule.days[day])});
    }
    QString statement =
        QStringLiteral("INSERT INTO horario (codigo, descricao, %1) VALUES "
                       "(:codigo, :descricao, %2)")
            .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    // Only save adds this clause. On a taken code it rewrites the description and all seven days,
    // and the code itself stays.
    if (replacing)
        statement += QStringLiteral(" ON DUPLICATE KEY UPDATE descricao = VALUES(descricao), ") +
                     updates.join(QStringLiteral(", "));
    // No foreignKey sentence is given here, so only SIGNAL (1644) and CHECK (4025) refusals become
    // AppError.
    keepingRules([&] { return m_dm.exec(statement, params); });
}

// affectedRows is 0 when no row had the code, which gives false. A history row that names the code
// makes the server refuse with 1451, told by the sentence below.
bool HorarioGateway::remove(const QString& code)
{
    return keepingRules(
               [&] {
                   return m_dm.exec(QStringLiteral("DELETE FROM horario WHERE codigo = :codigo"),
                                    {{QStringLiteral("codigo"), code}});
               },
               QStringLiteral("O horário %1 está no histórico de funcionários e não pode ser "
                              "excluído; atribua outro horário a eles antes.")
                   .arg(code))
               .affectedRows > 0;
}

// Rows come ordered by desde, oldest first.
QVector<ScheduleAssignment> HorarioGateway::assignments(int employee)
{
    SqlResult result = m_dm.read(QStringLiteral("SELECT desde, horario FROM horario_funcionario "
                                                "WHERE codigofuncionario = :codigo ORDER BY desde"),
                                 {{QStringLiteral("codigo"), employee}});
    QVector<ScheduleAssignment> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back({result.value(0).toDate(), result.value(1).toString()});
    return rows;
}

// A second assign for the same employee and date replaces the schedule code instead of failing. A
// code with no horario row gives 1452 and the sentence naming it.
void HorarioGateway::assign(int employee, const QDate& from, const QString& code)
{
    keepingRules(
        [&] {
            return m_dm.exec(QStringLiteral("INSERT INTO horario_funcionario (codigofuncionario, "
                                            "desde, horario) VALUES (:codigo, :desde, :horario) "
                                            "ON DUPLICATE KEY UPDATE horario = VALUES(horario)"),
                             {{QStringLiteral("codigo"), employee},
                              {QStringLiteral("desde"), from},
                              {QStringLiteral("horario"), code}});
        },
        QStringLiteral("Não há horário com o código %1.").arg(code));
}

// This is not wrapped in keepingRules, so any refusal comes as DatabaseError. It gives false when
// no assignment had exactly that date.
bool HorarioGateway::unassign(int employee, const QDate& from)
{
    return m_dm.exec(QStringLiteral("DELETE FROM horario_funcionario WHERE codigofuncionario = "
                                    ":codigo AND desde = :desde"),
                     {{QStringLiteral("codigo"), employee}, {QStringLiteral("desde"), from}})
               .affectedRows > 0;
}

QVector<BankSwitch> BancoHorasGateway::switches(int employee)
{
    SqlResult result = m_dm.read(QStringLiteral("SELECT desde, ativo FROM banco_horas WHERE "
                                                "codigofuncionario = :codigo ORDER BY desde"),
                                 {{QStringLiteral("codigo"), employee}});
    QVector<BankSwitch> rows;
    rows.reserve(result.size());
    // ativo is read as an integer, and any nonzero value means on.
    while (result.next())
        rows.push_back({result.value(0).toDate(), result.value(1).toInt() != 0});
    return rows;
}

// The same upsert as assign: a switch already on that date only has ativo changed, sent as 1 or 0.
void BancoHorasGateway::setSwitch(int employee, const QDate& from, bool on)
{
    keepingRules([&] {
        return m_dm.exec(QStringLiteral("INSERT INTO banco_horas (codigofuncionario, desde, "
                                        "ativo) VALUES (:codigo, :desde, :ativo) ON DUPLICATE KEY "
                                        "UPDATE ativo = VALUES(ativo)"),
                         {{QStringLiteral("codigo"), employee},
                          {QStringLiteral("desde"), from},
                          {QStringLiteral("ativo"), on ? 1 : 0}});
    });
}

bool BancoHorasGateway::removeSwitch(int employee, const QDate& from)
{
    return m_dm.exec(QStringLiteral("DELETE FROM banco_horas WHERE codigofuncionario = :codigo "
                                    "AND desde = :desde"),
                     {{QStringLiteral("codigo"), employee}, {QStringLiteral("desde"), from}})
               .affectedRows > 0;
}

QVector<BankMovement> BancoHorasGateway::movements(int employee, const QDate& first,
                                                   const QDate& last)
{
    // Both dates are inclusive. Movements of one date come in id order, the order they were
    // stored.
    SqlResult result = m_dm.read(
        QStringLiteral("SELECT data, minutos, motivo, id FROM banco_lancamento WHERE "
                       "codigofuncionario = :codigo AND data >= :DataI AND data <= :Dataf "
                       "ORDER BY data, id"),
        {{QStringLiteral("codigo"), employee},
         {QStringLiteral("DataI"), first},
         {QStringLiteral("Dataf"), last}});
    QVector<BankMovement> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back({result.value(0).toDate(), result.value(1).toInt(),
                        result.value(2).toString(), result.value(3).toInt()});
    return rows;
}

// lastInsertId is the key the server gave the new row, cut to int; a trigger's refusal arrives as
// AppError with its own text.
int BancoHorasGateway::addMovement(int employee, const BankMovement& movement)
{
    return int(keepingRules([&] {
                   return m_dm.exec(QStringLiteral("INSERT INTO banco_lancamento "
                                                   "(codigofuncionario, data, minutos, motivo) "
                                                   "VALUES (:codigo, :data, :minutos, :motivo)"),
                                    {{QStringLiteral("codigo"), employee},
                                     {QStringLiteral("data"), movement.date},
                                     {QStringLiteral("minutos"), movement.minutes},
                                     {QStringLiteral("motivo"), movement.reason}});
               }).lastInsertId);
}

// Deletes by key alone, whatever the employee; false when no row had that id.
bool BancoHorasGateway::removeMovement(int id)
{
    return m_dm.exec(QStringLiteral("DELETE FROM banco_lancamento WHERE id = :id"),
                     {{QStringLiteral("id"), id}})
               .affectedRows > 0;
}

QVector<Holiday> FeriadoGateway::holidays(const QDate& first, const QDate& last)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT data, descricao FROM feriado WHERE data "
                                 ">= :DataI AND data <= :Dataf ORDER BY data, "
                                 "descricao"),
                  {{QStringLiteral("DataI"), first}, {QStringLiteral("Dataf"), last}});
    QVector<Holiday> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back({result.value(0).toDate(), result.value(1).toString()});
    return rows;
}

// data = data changes nothing. A holiday already stored with that date and description therefore
// reports 0 affected rows and gives false, while a new one reports 1.
bool FeriadoGateway::add(const Holiday& holiday)
{
    return keepingRules([&] {
               return m_dm.exec(QStringLiteral("INSERT INTO feriado (data, descricao) VALUES "
                                               "(:data, :descricao) ON DUPLICATE KEY UPDATE "
                                               "data = data"),
                                {{QStringLiteral("data"), holiday.date},
                                 {QStringLiteral("descricao"), holiday.description}});
           }).affectedRows > 0;
}

// With a description, only the holidays of the date with that text are deleted; without one, every
// holiday of the date. The result is the count the server deleted.
int FeriadoGateway::remove(const QDate& date, const std::optional<QString>& description)
{
    if (description)
        return int(
            m_dm.exec(QStringLiteral("DELETE FROM feriado WHERE data = :data AND "
                                     "descricao = :descricao"),
                      {{QStringLiteral("data"), date}, {QStringLiteral("descricao"), *description}})
                .affectedRows);
    return int(m_dm.exec(QStringLiteral("DELETE FROM feriado WHERE data = :data"),
                         {{QStringLiteral("data"), date}})
                   .affectedRows);
}
