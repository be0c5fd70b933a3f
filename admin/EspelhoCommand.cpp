#include "admin/EspelhoCommand.h"
#include "admin/CommandOptions.h"

#include "admin/ScheduleCommands.h"

#include "db/AppError.h"
#include "reports/Espelho.h"
#include "reports/EspelhoSource.h"
#include "reports/ReportPainter.h"

#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace EspelhoCommand {

namespace {

using CommandOptions::dateOption;
using CommandOptions::dateWord;
using CommandOptions::refuseOthers;
using CommandOptions::required;
using CommandOptions::wrong;

const QString Command = QStringLiteral("espelho");

} // namespace

bool handles(const QStringList& words)
{
    return words == QStringList{Command};
}

const QStringList& valueOptions()
{
    static const QStringList names{QStringLiteral("de"), QStringLiteral("ate"),
                                   QStringLiteral("funcionario"), QStringLiteral("saida")};
    return names;
}

std::unique_ptr<QCoreApplication> application(int& argc, char** argv)
{
    const bool espelho = std::any_of(
        argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "espelho") == 0; });
    if (!espelho)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a server's console has no display
    // Qt's notices about a session without a display (no runtime folder, and the like) are
    // no news to the user, whose answer is the command's own sentence.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "ponto-admin: %s\n", text.toLocal8Bit().constData());
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

int run(TDM& dm, const QHash<QString, QString>& options, QTextStream& out)
{
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        if (!valueOptions().contains(it.key()))
            wrong(QStringLiteral("A opção --%1 não serve a este comando.").arg(it.key()));
    const QDate first = dateOption(options, QStringLiteral("de"));
    const QDate last = dateOption(options, QStringLiteral("ate"));
    if (last < first)
        wrong(QStringLiteral("A data de --ate vem antes da de --de."));
    const QString path = required(options, QStringLiteral("saida"));
    QVector<PunchingEmployee> employees = EspelhoSource::everyone(dm, first, last);
    if (options.contains(QStringLiteral("funcionario"))) {
        const int code = CommandOptions::employeeCode(options.value(QStringLiteral("funcionario")));
        const auto found =
            std::find_if(employees.cbegin(), employees.cend(),
                         [code](const PunchingEmployee& e) { return e.code == code; });
        if (found == employees.cend())
            throw AppError(QStringLiteral("O funcionário %1 não está ativo nem tem marcações no "
                                          "período.")
                               .arg(code));
        employees = {*found};
    }
    if (employees.isEmpty())
        throw AppError(QStringLiteral("Não há funcionários ativos nem marcações no período."));
    const QVector<ReportPage> pages =
        Espelho::prepare(EspelhoSource::document(dm, employees, first, last));
    if (!ReportPainter::writePdf(path, pages, Espelho::Title))
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    out << QStringLiteral("Espelho de ponto gravado em %1: %2 %3, %4 %5.\n")
               .arg(path)
               .arg(employees.size())
               .arg(employees.size() == 1 ? QStringLiteral("funcionário")
                                          : QStringLiteral("funcionários"))
               .arg(pages.size())
               .arg(pages.size() == 1 ? QStringLiteral("página") : QStringLiteral("páginas"));
    return 0;
}

} // namespace EspelhoCommand
