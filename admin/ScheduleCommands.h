#pragma once
// ponto-admin's commands for schedules, the hour bank, holidays and the apuração: run on a
// supervisor's (or the administrator's) connection through the program's own gateways, so
// the server's rules and journal treat them as any change made in the registry.

#include "admin/CommandOptions.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TDM;
class QTextStream;

namespace ScheduleCommands {

// A command line that asks for something the command does not take: exit code 2.
using CommandLineError = CommandOptions::CommandLineError;

// Whether the words name one of these commands ("horario definir X", "feriados", ...).
bool handles(const QStringList& words);
// The options these commands take a value for (without "--"), and those they take alone.
const QStringList& valueOptions();
const QStringList& flagOptions();

// Runs the command; what it did goes to out, the apuração's bytes to standard output as they
// are. Throws CommandLineError, or AppError for what the server refused.
int run(TDM& dm, const QStringList& words, const QHash<QString, QString>& options,
        QTextStream& out);

} // namespace ScheduleCommands
