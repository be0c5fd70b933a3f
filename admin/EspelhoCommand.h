#pragma once
// ponto-admin's "espelho": the monthly timesheet of one employee or of everyone, as a PDF
// file, from the program's own pages.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QCoreApplication;
class QTextStream;
class TDM;

namespace EspelhoCommand {

// Whether the words are this command.
bool handles(const QStringList& words);
// The options it takes a value for (without "--").
const QStringList& valueOptions();
// The application object: a GUI one without a display for this command, whose PDF draws text
// in the system's fonts; the plain one otherwise.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv);

// Writes the file and says so on out. Throws CommandOptions::CommandLineError for a wrong
// command line, AppError for what the server or the file refused.
int run(TDM& dm, const QHash<QString, QString>& options, QTextStream& out);

} // namespace EspelhoCommand
