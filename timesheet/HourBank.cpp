#include "timesheet/HourBank.h"

#include <algorithm>

namespace HourBank {

namespace {

// The switches in date order; those of one date keep the order they were given in.
QVector<BankSwitch> inDateOrder(QVector<BankSwitch> history)
{
    std::stable_sort(history.begin(), history.end(),
                     [](const BankSwitch& a, const BankSwitch& b) { return a.from < b.from; });
    return history;
}

} // namespace

bool isOn(const QDate& date, const QVector<BankSwitch>& history)
{
    return runStart(date, history).isValid();
}

QDate runStart(const QDate& date, const QVector<BankSwitch>& history)
{
    QDate start;
    for (const BankSwitch& change : inDateOrder(history)) {
        if (change.from > date)
            break;
        // Turning on a bank that is on already keeps its balance: only off and on again
        // starts it over.
        if (!change.on)
            start = QDate();
        else if (!start.isValid())
            start = change.from;
    }
    return start;
}

QString validateMovement(const BankMovement& movement, const QVector<BankSwitch>& history)
{
    if (!movement.date.isValid())
        return QStringLiteral("Informe a data do lançamento.");
    if (!isOn(movement.date, history))
        return QStringLiteral("O banco de horas do funcionário está desativado em %1: lançamentos "
                              "só são aceitos em datas com o banco ativo.")
            .arg(movement.date.toString(QStringLiteral("dd/MM/yyyy")));
    if (movement.minutes == 0)
        return QStringLiteral("Informe horas diferentes de zero para o lançamento.");
    if (movement.reason.trimmed().isEmpty())
        return QStringLiteral("Informe o motivo do lançamento.");
    if (movement.reason.toUcs4().size() > BankMovement::MaxReasonLength)
        return QStringLiteral("O motivo tem mais de %1 caracteres.")
            .arg(BankMovement::MaxReasonLength);
    return {};
}

} // namespace HourBank
