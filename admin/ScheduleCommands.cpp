#include "admin/ScheduleCommands.h"
#include "admin/CommandOptions.h"

#include "timesheet/AdminArguments.h"
#include "timesheet/ApuracaoCsv.h"
#include "timesheet/ApuracaoSource.h"
#include "timesheet/Holidays.h"
#include "timesheet/HourBank.h"

#include "db/AppError.h"
#include "db/FuncionarioGateway.h"
#include "db/ScheduleGateways.h"

#include <QTextStream>

#include <cstdio>

namespace ScheduleCommands {

namespace {

using CommandOptions::dateOption;
using CommandOptions::dateWord;
using CommandOptions::refuseOthers;
using CommandOptions::required;
using CommandOptions::wrong;

const char* const WeekdayOptions[] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};

QString shown(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The employee of --funcionario, who must be registered.
int employeeOption(TDM& dm, const QHash<QString, QString>& options)
{
    const int code = CommandOptions::employeeCode(required(options, QStringLiteral("funcionario")));
    if (!FuncionarioGateway(dm).select(code))
        throw AppError(QStringLiteral("Não há funcionário com o código %1.").arg(code));
    return code;
}

int defineSchedule(TDM& dm, const QString& code, const QHash<QString, QString>& options,
                   QTextStream& out)
{
    QStringList taken{QStringLiteral("descricao")};
    WorkSchedule schedule;
    schedule.code = code;
    schedule.description = required(options, QStringLiteral("descricao"));
    for (int day = 0; day < 7; ++day) {
        const QString name = QLatin1String(WeekdayOptions[day]);
        taken << name;
        if (!options.contains(name))
            continue;
        const AdminArguments::ParsedPairs parsed = AdminArguments::parsePairs(options.value(name));
        if (!parsed.error.isEmpty())
            throw AppError(QStringLiteral("--%1: %2").arg(name, parsed.error));
        schedule.days[day] = parsed.pairs;
    }
    refuseOthers(options, taken);
    const QString problem = Schedules::validate(schedule);
    if (!problem.isEmpty())
        throw AppError(problem);
    HorarioGateway(dm).save(ApuracaoSource::rowOf(schedule));
    out << QStringLiteral("Horário %1 gravado.\n").arg(code);
    return 0;
}

int assignSchedule(TDM& dm, const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("funcionario"), QStringLiteral("horario"),
                           QStringLiteral("desde")});
    const int employee = employeeOption(dm, options);
    const QString code = required(options, QStringLiteral("horario"));
    const QDate from = dateOption(options, QStringLiteral("desde"));
    HorarioGateway(dm).assign(employee, from, code);
    out << QStringLiteral("Funcionário %1 no horário %2 a partir de %3.\n")
               .arg(employee)
               .arg(code, shown(from));
    return 0;
}

int switchBank(TDM& dm, bool on, const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("funcionario"), QStringLiteral("desde")});
    const int employee = employeeOption(dm, options);
    const QDate from = dateOption(options, QStringLiteral("desde"));
    BancoHorasGateway(dm).setSwitch(employee, from, on);
    out << QStringLiteral("Banco de horas do funcionário %1 %2 a partir de %3.\n")
               .arg(employee)
               .arg(on ? QStringLiteral("ativado") : QStringLiteral("desativado"), shown(from));
    return 0;
}

int enterMovement(TDM& dm, const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("funcionario"), QStringLiteral("data"),
                           QStringLiteral("horas"), QStringLiteral("motivo")});
    const int employee = employeeOption(dm, options);
    BankMovement movement;
    movement.date = dateOption(options, QStringLiteral("data"));
    const AdminArguments::ParsedMinutes hours =
        AdminArguments::parseHours(required(options, QStringLiteral("horas")));
    if (!hours.error.isEmpty())
        wrong(hours.error);
    movement.minutes = hours.minutes;
    movement.reason = required(options, QStringLiteral("motivo"));
    BancoHorasGateway bank(dm);
    const QString problem = HourBank::validateMovement(movement, bank.switches(employee));
    if (!problem.isEmpty())
        throw AppError(problem);
    bank.addMovement(employee, movement);
    out << QStringLiteral("Lançamento de %1 no banco de horas do funcionário %2 em %3.\n")
               .arg(options.value(QStringLiteral("horas")))
               .arg(employee)
               .arg(shown(movement.date));
    return 0;
}

int nationalHolidays(TDM& dm, const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("ano")});
    const QString text = required(options, QStringLiteral("ano"));
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < 1900 || year > 2999)
        wrong(QStringLiteral("Ano inválido: \"%1\" (de 1900 a 2999).").arg(text));
    FeriadoGateway holidays(dm);
    int added = 0, kept = 0;
    for (const Holiday& holiday : Holidays::national(year))
        (holidays.add(holiday) ? added : kept) += 1;
    out << QStringLiteral("Feriados nacionais de %1: %2 incluídos, %3 já estavam na lista.\n")
               .arg(year)
               .arg(added)
               .arg(kept);
    return 0;
}

int holiday(TDM& dm, const QString& action, const QString& dateText,
            const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("descricao")});
    const QDate date = dateWord(dateText);
    FeriadoGateway holidays(dm);
    if (action == QLatin1String("adicionar")) {
        const QString description = options.value(QStringLiteral("descricao")).trimmed();
        if (description.isEmpty())
            wrong(QStringLiteral("Falta a opção --descricao do feriado."));
        if (!holidays.add({date, description}))
            throw AppError(QStringLiteral("%1 já é feriado (%2).").arg(shown(date), description));
        out << QStringLiteral("Feriado %1 incluído: %2.\n").arg(shown(date), description);
        return 0;
    }
    const int removed = options.contains(QStringLiteral("descricao"))
                            ? holidays.remove(date, options.value(QStringLiteral("descricao")))
                            : holidays.remove(date);
    if (removed == 0)
        throw AppError(QStringLiteral("Não há feriado em %1 para remover.").arg(shown(date)));
    out << QStringLiteral("Feriado de %1 removido.\n").arg(shown(date));
    return 0;
}

int apurar(TDM& dm, const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("funcionario"), QStringLiteral("de"),
                           QStringLiteral("ate"), QStringLiteral("segundos")});
    const int employee =
        CommandOptions::employeeCode(required(options, QStringLiteral("funcionario")));
    const QDate first = dateOption(options, QStringLiteral("de"));
    const QDate last = dateOption(options, QStringLiteral("ate"));
    if (last < first)
        wrong(QStringLiteral("A data de --ate vem antes da de --de."));
    const QByteArray bytes = ApuracaoCsv::bytes(
        ApuracaoSource::compute(dm, employee, first, last).days,
        options.contains(QStringLiteral("segundos")) ? ApuracaoCsv::Durations::Seconds
                                                     : ApuracaoCsv::Durations::HoursMinutesSeconds);
    out.flush();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw AppError(QStringLiteral("Não foi possível escrever a apuração na saída."));
    return 0;
}

} // namespace

const QStringList& valueOptions()
{
    static const QStringList names{
        QStringLiteral("descricao"), QStringLiteral("seg"),    QStringLiteral("ter"),
        QStringLiteral("qua"),       QStringLiteral("qui"),    QStringLiteral("sex"),
        QStringLiteral("sab"),       QStringLiteral("dom"),    QStringLiteral("funcionario"),
        QStringLiteral("horario"),   QStringLiteral("desde"),  QStringLiteral("data"),
        QStringLiteral("horas"),     QStringLiteral("motivo"), QStringLiteral("ano"),
        QStringLiteral("de"),        QStringLiteral("ate")};
    return names;
}

const QStringList& flagOptions()
{
    static const QStringList names{QStringLiteral("segundos")};
    return names;
}

bool handles(const QStringList& words)
{
    if (words.isEmpty())
        return false;
    const QString& command = words[0];
    const qsizetype n = words.size();
    if (command == QLatin1String("horario"))
        return (n == 3 && words[1] == QLatin1String("definir")) ||
               (n == 2 && words[1] == QLatin1String("atribuir"));
    if (command == QLatin1String("banco"))
        return n == 2 &&
               (words[1] == QLatin1String("ativar") || words[1] == QLatin1String("desativar") ||
                words[1] == QLatin1String("lancar"));
    if (command == QLatin1String("feriados") || command == QLatin1String("apurar"))
        return n == 1;
    if (command == QLatin1String("feriado"))
        return n == 3 &&
               (words[1] == QLatin1String("adicionar") || words[1] == QLatin1String("remover"));
    return false;
}

int run(TDM& dm, const QStringList& words, const QHash<QString, QString>& options, QTextStream& out)
{
    const QString& command = words[0];
    if (command == QLatin1String("horario"))
        return words[1] == QLatin1String("definir") ? defineSchedule(dm, words[2], options, out)
                                                    : assignSchedule(dm, options, out);
    if (command == QLatin1String("banco"))
        return words[1] == QLatin1String("lancar")
                   ? enterMovement(dm, options, out)
                   : switchBank(dm, words[1] == QLatin1String("ativar"), options, out);
    if (command == QLatin1String("feriados"))
        return nationalHolidays(dm, options, out);
    if (command == QLatin1String("feriado"))
        return holiday(dm, words[1], words[2], options, out);
    return apurar(dm, options, out);
}

} // namespace ScheduleCommands
