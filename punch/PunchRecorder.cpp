#include "punch/PunchRecorder.h"

#include "db/FuncionarioGateway.h"
#include "punch/PunchList.h"

void EmployeeLookup::open(const QString& key)
{
    m_rows = FuncionarioGateway(m_dm).withPassword(key);
}

QString punchKey(const QString& typed)
{
    qsizetype begin = 0, end = typed.size();
    while (begin < end && typed[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 0x20)
        --end;
    return typed.mid(begin, end - begin);
}

TPunchOutcome RecordPunch(PunchList& myPonto, EmployeeLookup& myFuncionario, const QString& typed,
                          const Clock& clock)
{
    // The test is on the text itself: blanks alone pass it and look up the empty key.
    if (typed.isEmpty())
        return prBlank;
    const QString key = punchKey(typed);
    // One reading of the clock for the count, the date and the time: a punch at midnight
    // gets the date and time of one moment.
    const QDateTime now = clock.now();

    myPonto.open(now.date(), key);
    if (myPonto.count() >= 4)
        return prDayLimit;

    myFuncionario.open(key);
    if (myFuncionario.rows().size() != 1)
        return prNotFound; // nobody, or two employees sharing the password
    const EmployeeLookup::Employee& employee = myFuncionario.rows().front();

    PunchRow punch;
    punch.codigofuncionario = employee.codigo;
    punch.nomefuncionario = employee.nome;
    punch.data = now.date();
    punch.hora = now.time().toString(QStringLiteral("HH:mm:ss"));
    punch.c = 1;
    // The key, as the count and the lookup use it: a leading blank would make a punch that
    // the list does not show and the day limit does not count.
    punch.senha = key;
    myPonto.append(punch);
    return prRecorded;
}
