#pragma once
// ponto-admin: reading the options of the commands that work on a supervisor's connection.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace CommandOptions {

// A command line that asks for something the command does not take: exit code 2.
struct CommandLineError
{
    QString text;
};

using Options = QHash<QString, QString>; // values by option name, without "--"

[[noreturn]] void wrong(const QString& text);
// The option's value; CommandLineError when it was not given.
QString required(const Options& options, const QString& name);
// The option's date (AAAA-MM-DD), which must be given.
QDate dateOption(const Options& options, const QString& name);
// A date given as a word of the command (AAAA-MM-DD).
QDate dateWord(const QString& text);
// An employee's code as typed (a positive whole number).
int employeeCode(const QString& text);
// CommandLineError for the first option the command does not take.
void refuseOthers(const Options& options, const QStringList& taken);

} // namespace CommandOptions
