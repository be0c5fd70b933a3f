#pragma once
// Logic floor (reports/): how the receipts and the timesheet write numbers, documents and
// hours.

#include <QDate>
#include <QString>
#include <QStringList>

namespace DocumentText {

// 529.982.247-25 and 11.222.333/0001-81 from their digits; any other text as it is.
QString cpf(const QString& digits);
QString cnpj(const QString& digits);
// The employer's number with its name: "CNPJ 11.222.333/0001-81" (kind 1) or "CPF ..." (2).
QString employerId(int kind, const QString& digits);
// dd/MM/yyyy whatever the machine's language: a legal document reads alike everywhere (a
// server's console runs ponto-admin in the C locale).
QString date(const QDate& date);
// Seconds as [-]H:MM, rounded down to the minute as the hours are counted ("-1:15", "8:00").
QString hoursMinutes(qint64 seconds);
// A TIME text ("08:00:40") as HH:MM; empty for a null text.
QString clock(const QString& time);
// The text in lines of at most `width` characters, broken between words where it can.
QStringList wrapped(const QString& text, int width);

} // namespace DocumentText
