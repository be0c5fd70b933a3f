#pragma once
// ponto-admin's commands for the legal records: the employer's and an employee's
// identification, and the AFD and the AEJ of a period (a supervisor's CPF is the
// administrator's, beside the other supervisor commands). Run on a supervisor's (or
// the administrator's) connection through the program's own gateways, so the server's checks
// and journal treat them as a change made in the registry.

#include "admin/CommandOptions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class TDM;
class QTextStream;

namespace LegalCommands {

// A command line that asks for something the command does not take: exit code 2.
using CommandLineError = CommandOptions::CommandLineError;

// Whether the words name one of these commands ("empresa", "funcionario 3", "afd", ...).
bool handles(const QStringList& words);
// The options these commands take a value for (without "--").
const QStringList& valueOptions();

// Runs the command; what it did and its warnings go to out. `askPassword` asks for the
// certificate's password when PONTO_CERTIFICADO_SENHA is not set. Throws CommandLineError, or
// AppError for what the server refused or what could not be made.
int run(TDM& dm, const QStringList& words, const QHash<QString, QString>& options, QTextStream& out,
        const std::function<QString(const QString&)>& askPassword);

} // namespace LegalCommands
