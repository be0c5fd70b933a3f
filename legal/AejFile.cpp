/*
 * Builds the AEJ text file from an AejInput. problemOf runs the checks in a fixed order: header,
 * employees, schedules, then marks and day records against the ids and codes that passed. build
 * stops at the first message it gets. Only when there is no problem does it keep the marks and day
 * records inside the period, sort them, and turn each record into one '|'-joined line through the
 * small formatters here, then add the 99 counts line and the signature. Names, codes and reasons
 * pass through text() both when checked and when written.
 */
#include "legal/AejFile.h"

#include "legal/LegalText.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace Aej {

namespace {

// The file's one recorder (record 02) is this program; every mark names it.
const QString RecorderId = QStringLiteral("1");
// Limit for the INPI number, measured after text() has trimmed it; a longer number stops the
// build.
constexpr int InpiNumberLength = 17;

// A text field as ISO-8859-1 carries it; the separator inside a text is written as '/'.
QString text(const QString& value)
{
    // Trimming comes after the Latin-1 conversion and before the separator swap, so " A|B "
    // becomes "A/B". Without the swap, a '|' inside a name would add a field to the record.
    return LegalText::toLatin1Text(value).trimmed().replace(QLatin1Char('|'), QLatin1Char('/'));
}

// Turns minutes after midnight into HHMM: 485 gives 08 and 05, so "0805". Callers pass only values
// that schedulesProblem has kept within 0 to 1439, so the hour stays within 00 to 23.
QString clock(int minutes)
{
    return QStringLiteral("%1%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The field is the IdKind enumerator's underlying number, written in decimal.
QString kindField(IdKind kind)
{
    return QString::number(int(kind));
}

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Sums the minutes of each pair; adding a whole day before the modulo keeps a pair that crosses
// midnight positive. Entry 1320 (22:00) and exit 360 (06:00) give (360 − 1320 + 1440) % 1440 =
// 480.
int durationOf(const AejSchedule& schedule)
{
    int minutes = 0;
    for (const SchedulePair& pair : schedule.pairs)
        minutes += (pair.exit - pair.entry + 24 * 60) % (24 * 60); // a pair may cross midnight
    return minutes;
}

// Returns the first header fault as a Portuguese message, or an empty string. The employer is
// checked before the developer, and both period dates must be valid before they are compared.
QString headerProblem(const AejInput& input)
{
    QString problem = Identification::employerProblem(input.employer);
    if (problem.isEmpty())
        problem = Identification::developerProblem(input.program.developer);
    if (!problem.isEmpty())
        return problem;
    // Length is counted after text(), so spaces around the number do not count.
    if (text(input.inpiNumber).size() > InpiNumberLength)
        return QStringLiteral("O número de registro do programa no INPI tem mais de %1 "
                              "caracteres.")
            .arg(InpiNumberLength);
    if (text(input.program.name).isEmpty() || text(input.program.version).isEmpty())
        return QStringLiteral("Faltam o nome ou a versão do programa.");
    if (!input.firstDate.isValid() || !input.lastDate.isValid())
        return QStringLiteral("Informe a data inicial e a data final do período.");
    if (input.lastDate < input.firstDate)
        return QStringLiteral("A data final (%1) vem antes da data inicial (%2).")
            .arg(shortDate(input.lastDate), shortDate(input.firstDate));
    if (!input.generatedAt.isValid())
        return QStringLiteral("Falta a data e a hora de geração do arquivo.");
    return {};
}

// Codes must be 1 or more and unique in the list, and the first repeat is reported: two employees
// with id 7 give the message for 7. The CPF is tested as given, without text().
QString employeesProblem(const QVector<AejEmployee>& employees)
{
    QSet<int> ids;
    for (const AejEmployee& employee : employees) {
        if (employee.id < 1 || ids.contains(employee.id))
            return QStringLiteral("O código %1 não identifica um só funcionário.").arg(employee.id);
        ids.insert(employee.id);
        if (!Identification::isDigits(employee.cpf, CpfCnpj::CpfDigits))
            return QStringLiteral("O funcionário %1 não tem um CPF de 11 dígitos.")
                .arg(employee.id);
        if (text(employee.name).isEmpty())
            return QStringLiteral("O funcionário %1 não tem nome.").arg(employee.id);
    }
    return {};
}

// Codes are compared after text(), so "A " and "A" are the same code. Each schedule needs at least
// one pair, and each time must lie in 0 to 1439. An exit earlier than its entry is accepted as a
// pair crossing midnight; equal times are refused.
QString schedulesProblem(const QVector<AejSchedule>& schedules)
{
    QSet<QString> codes;
    for (const AejSchedule& schedule : schedules) {
        const QString code = text(schedule.code);
        if (code.isEmpty() || codes.contains(code))
            return QStringLiteral("O código de horário \"%1\" não identifica um só horário.")
                .arg(code);
        codes.insert(code);
        if (schedule.pairs.isEmpty())
            return QStringLiteral("O horário %1 não tem nenhum par de entrada e saída.").arg(code);
        for (const SchedulePair& pair : schedule.pairs) {
            if (pair.entry < 0 || pair.entry >= 24 * 60 || pair.exit < 0 || pair.exit >= 24 * 60 ||
                pair.entry == pair.exit)
                return QStringLiteral("O horário %1 tem um par de entrada e saída inválido.")
                    .arg(code);
        }
    }
    return {};
}

// Every mark and day record given is checked, including those outside the period that build later
// drops. The two sets hold the ids and trimmed codes that problemOf collected from records that
// already passed.
QString marksProblem(const AejInput& input, const QSet<int>& employees,
                     const QSet<QString>& schedules)
{
    for (const AejMark& mark : input.marks) {
        if (!mark.markedAt.isValid())
            return QStringLiteral("Uma marcação do funcionário %1 não tem data e hora.")
                .arg(mark.employeeId);
        // Prefix naming the mark by date, HH:mm and employee, shared by the messages below.
        const QString which = QStringLiteral("A marcação de %1 às %2 do funcionário %3")
                                  .arg(shortDate(mark.markedAt.date()),
                                       mark.markedAt.time().toString(QStringLiteral("HH:mm")))
                                  .arg(mark.employeeId);
        if (!employees.contains(mark.employeeId))
            return which + QStringLiteral(" é de um funcionário que não está no arquivo.");
        // An empty code is allowed; a given code must match a record 04 code after text().
        if (!mark.scheduleCode.isEmpty() && !schedules.contains(text(mark.scheduleCode)))
            return which + QStringLiteral(" cita o horário %1, que não está no arquivo.")
                               .arg(mark.scheduleCode);
        // Same condition that mark() uses to decide whether to write the reason, so a reason
        // required here is always written.
        const bool needsReason =
            mark.kind == AejMarkKind::Disregarded || mark.source == AejMarkSource::Included;
        if (needsReason && text(mark.reason).isEmpty())
            return which +
                   QStringLiteral(" foi desconsiderada ou incluída e precisa de um motivo.");
        // Only a Disregarded mark may leave pairSequence at 0, which mark() writes as an empty
        // field.
        if (mark.kind != AejMarkKind::Disregarded && mark.pairSequence < 1)
            return which + QStringLiteral(" não diz a qual par de entrada e saída pertence.");
    }
    for (const AejDayRecord& day : input.days) {
        if (!employees.contains(day.employeeId))
            return QStringLiteral("Uma ausência ou movimento de banco de horas é de um "
                                  "funcionário que não está no arquivo (%1).")
                .arg(day.employeeId);
        if (!day.date.isValid())
            return QStringLiteral("Uma ausência ou movimento de banco de horas do funcionário "
                                  "%1 não tem data.")
                .arg(day.employeeId);
        // An hour bank movement must move some minutes; an absence's bankMinutes is not checked.
        if (day.kind == AejDayKind::HourBank && day.bankMinutes == 0)
            return QStringLiteral("O movimento de banco de horas de %1 do funcionário %2 não "
                                  "tem minutos.")
                .arg(shortDate(day.date))
                .arg(day.employeeId);
    }
    return {};
}

// The lookup sets are built only after the header, employees and schedules pass, so marks are
// matched against codes known to be unique and non-empty.
QString problemOf(const AejInput& input)
{
    QString problem = headerProblem(input);
    if (problem.isEmpty())
        problem = employeesProblem(input.employees);
    if (problem.isEmpty())
        problem = schedulesProblem(input.schedules);
    if (!problem.isEmpty())
        return problem;
    QSet<int> employees;
    for (const AejEmployee& employee : input.employees)
        employees.insert(employee.id);
    QSet<QString> schedules;
    for (const AejSchedule& schedule : input.schedules)
        schedules.insert(text(schedule.code));
    return marksProblem(input, employees, schedules);
}

// Record 01. The employer's id, CAEPF and CNO are written as given, not through text(); the
// closing "001" is the layout.
QString header(const AejInput& input)
{
    return QStringList{QStringLiteral("01"),
                       kindField(input.employer.idKind),
                       input.employer.id,
                       input.employer.caepf,
                       input.employer.cno,
                       LegalText::dateField(input.firstDate),
                       LegalText::dateField(input.lastDate),
                       LegalText::dateTimeField(input.generatedAt),
                       QStringLiteral("001")}
        .join(QLatin1Char('|'));
}

// Record 04: the code, the total minutes, then each pair's entry and exit as HHMM, so the record
// grows with its pairs. A single pair from 22:00 to 06:00 gives "04|code|480|2200|0600".
QString schedule(const AejSchedule& schedule)
{
    QStringList fields{QStringLiteral("04"), text(schedule.code),
                       QString::number(durationOf(schedule))};
    for (const SchedulePair& pair : schedule.pairs)
        fields << clock(pair.entry) << clock(pair.exit);
    return fields.join(QLatin1Char('|'));
}

// Record 05. Kind and source are written as their enum characters, such as 'E' and 'O'. A
// pairSequence of 0 becomes an empty field. The reason is written only for Disregarded or Included
// marks and left blank otherwise, even when set.
QString mark(const AejMark& mark)
{
    const bool hasReason =
        mark.kind == AejMarkKind::Disregarded || mark.source == AejMarkSource::Included;
    return QStringList{QStringLiteral("05"),
                       QString::number(mark.employeeId),
                       LegalText::dateTimeField(mark.markedAt),
                       RecorderId,
                       QString(QLatin1Char(char(mark.kind))),
                       mark.pairSequence > 0 ? QString::number(mark.pairSequence) : QString(),
                       QString(QLatin1Char(char(mark.source))),
                       text(mark.scheduleCode),
                       hasReason ? text(mark.reason) : QString()}
        .join(QLatin1Char('|'));
}

// Record 07. An hour bank movement writes its minutes without a sign and gives the direction in
// the next field: −90 gives "90" and "2", +45 gives "45" and "1". An absence leaves both fields
// empty.
QString day(const AejDayRecord& day)
{
    const bool bank = day.kind == AejDayKind::HourBank;
    return QStringList{QStringLiteral("07"),
                       QString::number(day.employeeId),
                       QString::number(int(day.kind)),
                       LegalText::dateField(day.date),
                       bank ? QString::number(std::abs(day.bankMinutes)) : QString(),
                       bank ? (day.bankMinutes > 0 ? QStringLiteral("1") : QStringLiteral("2"))
                            : QString()}
        .join(QLatin1Char('|'));
}

// Record 08. The developer's id is written as given; the other fields go through text().
QString program(const AejProgram& program)
{
    return QStringList{QStringLiteral("08"),         text(program.name),
                       text(program.version),        kindField(program.developer.idKind),
                       program.developer.id,         text(program.developer.name),
                       text(program.developer.email)}
        .join(QLatin1Char('|'));
}

} // namespace

// An invalid QDate gives an empty string from toString, so a name is still made when a date is
// missing.
QString fileName(const QString& employerId, const QDate& firstDate, const QDate& lastDate)
{
    return QStringLiteral("AEJ") + employerId + firstDate.toString(QStringLiteral("yyyyMMdd")) +
           lastDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

// The name is filled in before the checks, so a LegalFile that carries a problem still has it;
// bytes are set only when no problem is found.
LegalFile build(const AejInput& input)
{
    LegalFile file;
    file.fileName = fileName(input.employer.id, input.firstDate, input.lastDate);
    file.problem = problemOf(input);
    if (!file.problem.isEmpty())
        return file;

    // Inclusive at both ends and by calendar date, so a mark at 23:59 on lastDate is kept.
    const auto inPeriod = [&input](const QDate& date) {
        return date >= input.firstDate && date <= input.lastDate;
    };
    // Employees are written by id whatever order the caller gave; schedules keep the caller's
    // order.
    QVector<AejEmployee> employees = input.employees;
    std::sort(employees.begin(), employees.end(),
              [](const AejEmployee& a, const AejEmployee& b) { return a.id < b.id; });
    QVector<AejMark> marks;
    for (const AejMark& mark : input.marks) {
        if (inPeriod(mark.markedAt.date()))
            marks << mark;
    }
    // A disregarded original and the mark included in its place may share a minute: the order
    // given stands between them.
    std::stable_sort(marks.begin(), marks.end(), [](const AejMark& a, const AejMark& b) {
        return a.employeeId != b.employeeId ? a.employeeId < b.employeeId : a.markedAt < b.markedAt;
    });
    QVector<AejDayRecord> days;
    for (const AejDayRecord& day : input.days) {
        if (inPeriod(day.date))
            days << day;
    }
    // Stable, so an employee's records on one date, such as an absence and a bank movement, keep
    // the order given.
    std::stable_sort(days.begin(), days.end(), [](const AejDayRecord& a, const AejDayRecord& b) {
        return a.employeeId != b.employeeId ? a.employeeId < b.employeeId : a.date < b.date;
    });

    // Record 02 names the single recorder, RecorderId, that every record 05 cites.
    QStringList lines{header(input),
                      QStringList{QStringLiteral("02"), RecorderId,
                                  QStringLiteral("3"), // a program-based recorder, REP-P
                                  text(input.inpiNumber)}
                          .join(QLatin1Char('|'))};
    for (const AejEmployee& employee : employees)
        lines << QStringList{QStringLiteral("03"), QString::number(employee.id), employee.cpf,
                             text(employee.name)}
                     .join(QLatin1Char('|'));
    for (const AejSchedule& each : input.schedules)
        lines << schedule(each);
    for (const AejMark& each : marks)
        lines << mark(each);
    for (const AejDayRecord& each : days)
        lines << day(each);
    // Record 08 comes after every 07. The trailer counts the marks and days that passed the period
    // filter, not those given.
    lines << program(input.program);
    // Counts of records 01 to 08; this program makes no 06 (the eSocial registration).
    lines << QStringList{QStringLiteral("99"),
                         QStringLiteral("1"),
                         QStringLiteral("1"),
                         QString::number(employees.size()),
                         QString::number(input.schedules.size()),
                         QString::number(marks.size()),
                         QStringLiteral("0"),
                         QString::number(days.size()),
                         QStringLiteral("1")}
                 .join(QLatin1Char('|'));
    // The signature comes after the trailer; fileBytes then makes the file's bytes from all the
    // lines.
    lines << LegalText::signatureLine();
    file.bytes = LegalText::fileBytes(lines);
    return file;
}

} // namespace Aej
