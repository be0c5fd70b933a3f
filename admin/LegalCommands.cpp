#include "admin/LegalCommands.h"
#include "admin/CommandOptions.h"

#include "legal/CpfCnpj.h"
#include "legal/LegalSource.h"

#include "db/AppError.h"
#include "db/FuncionarioGateway.h"
#include "db/LegalGateway.h"

#include <QTextStream>

namespace LegalCommands {

namespace {

using CommandOptions::dateOption;
using CommandOptions::dateWord;
using CommandOptions::refuseOthers;
using CommandOptions::required;
using CommandOptions::wrong;

// The typed number checked and as digits; AppError naming the field when it does not hold.
QString checked(IdKind kind, const QString& typed, const QString& field)
{
    const QString problem = CpfCnpj::problem(kind, typed, field);
    if (!problem.isEmpty())
        throw AppError(problem);
    return CpfCnpj::normalized(typed);
}

// An optional option: given (an empty value clears it) or what is stored.
QString kept(const QHash<QString, QString>& options, const QString& name, const QString& stored)
{
    return options.contains(name) ? options.value(name).trimmed() : stored;
}

int employer(TDM& dm, const QHash<QString, QString>& options, QTextStream& out)
{
    refuseOthers(options, {QStringLiteral("cnpj"), QStringLiteral("cpf"), QStringLiteral("cno"),
                           QStringLiteral("caepf"), QStringLiteral("razao"),
                           QStringLiteral("local"), QStringLiteral("inpi"),
                           QStringLiteral("desenvolvedor"), QStringLiteral("desenvolvedor-nome")});
    const bool cnpj = options.contains(QStringLiteral("cnpj"));
    if (cnpj == options.contains(QStringLiteral("cpf")))
        wrong(QStringLiteral("Informe o empregador com --cnpj ou com --cpf (um deles)."));
    if (options.contains(QStringLiteral("cno")) && options.contains(QStringLiteral("caepf")))
        wrong(QStringLiteral("Informe --cno ou --caepf, não os dois."));
    LegalGateway gateway(dm);
    const EmpresaRow stored = gateway.empresa().value_or(EmpresaRow{});
    EmpresaRow row;
    row.tipo = cnpj ? 1 : 2;
    row.documento = cnpj ? checked(IdKind::Cnpj, options.value(QStringLiteral("cnpj")),
                                   QStringLiteral("CNPJ do empregador"))
                         : checked(IdKind::Cpf, options.value(QStringLiteral("cpf")),
                                   QStringLiteral("CPF do empregador"));
    // A new CNO replaces a CAEPF kept before, and the other way round.
    row.cno = options.contains(QStringLiteral("caepf"))
                  ? QString()
                  : CpfCnpj::normalized(kept(options, QStringLiteral("cno"), stored.cno));
    row.caepf = options.contains(QStringLiteral("cno"))
                    ? QString()
                    : CpfCnpj::normalized(kept(options, QStringLiteral("caepf"), stored.caepf));
    row.razaoSocial = required(options, QStringLiteral("razao")).trimmed();
    row.localTrabalho = required(options, QStringLiteral("local")).trimmed();
    row.inpi = kept(options, QStringLiteral("inpi"), stored.inpi);
    const QString developer =
        CpfCnpj::normalized(required(options, QStringLiteral("desenvolvedor")));
    row.desenvolvedorTipo = developer.size() == CpfCnpj::CpfDigits ? 2 : 1;
    row.desenvolvedor =
        checked(row.desenvolvedorTipo == 2 ? IdKind::Cpf : IdKind::Cnpj, developer,
                row.desenvolvedorTipo == 2 ? QStringLiteral("CPF do desenvolvedor")
                                           : QStringLiteral("CNPJ do desenvolvedor"));
    row.desenvolvedorNome =
        kept(options, QStringLiteral("desenvolvedor-nome"), stored.desenvolvedorNome);
    if (row.razaoSocial.size() > 150)
        throw AppError(QStringLiteral("A razão social tem mais de 150 caracteres."));
    if (row.localTrabalho.size() > 100)
        throw AppError(QStringLiteral("O local de trabalho tem mais de 100 caracteres."));
    gateway.saveEmpresa(row);
    out << QStringLiteral("Identificação do empregador gravada.\n");
    if (row.inpi.isEmpty())
        out << QStringLiteral("Atenção: sem o número de registro do programa no INPI, o AFD e o "
                              "AEJ levam esse campo em branco.\n");
    return 0;
}

int employee(TDM& dm, const QString& codeText, const QHash<QString, QString>& options,
             QTextStream& out)
{
    refuseOthers(options,
                 {QStringLiteral("cpf"), QStringLiteral("admissao"), QStringLiteral("cargo")});
    const int code = CommandOptions::employeeCode(codeText);
    if (options.isEmpty())
        wrong(QStringLiteral("Informe --cpf, --admissao ou --cargo."));
    if (!FuncionarioGateway(dm).select(code))
        throw AppError(QStringLiteral("Não há funcionário com o código %1.").arg(code));
    LegalGateway gateway(dm);
    FuncionarioDocumentos stored;
    for (const FuncionarioDocumentos& each : gateway.funcionarios()) {
        if (each.codigo == code)
            stored = each;
    }
    QString cpf = stored.cpf;
    if (options.contains(QStringLiteral("cpf"))) {
        const QString typed = options.value(QStringLiteral("cpf")).trimmed();
        cpf = typed.isEmpty() ? QString()
                              : checked(IdKind::Cpf, typed, QStringLiteral("CPF do funcionário"));
    }
    QDate admission = stored.admissao;
    if (options.contains(QStringLiteral("admissao")))
        admission = dateOption(options, QStringLiteral("admissao"));
    const QString title = kept(options, QStringLiteral("cargo"), stored.cargo);
    if (title.size() > 60)
        throw AppError(QStringLiteral("O cargo tem mais de 60 caracteres."));
    gateway.saveDocumentos(code, cpf, admission, title);
    out << QStringLiteral("Documentos do funcionário %1 gravados.\n").arg(code);
    return 0;
}

int file(TDM& dm, LegalSource::Kind kind, const QHash<QString, QString>& options, QTextStream& out,
         const std::function<QString(const QString&)>& askPassword)
{
    refuseOthers(options, {QStringLiteral("de"), QStringLiteral("ate"), QStringLiteral("saida"),
                           QStringLiteral("certificado")});
    const QDate first = dateOption(options, QStringLiteral("de"));
    const QDate last = dateOption(options, QStringLiteral("ate"));
    if (last < first)
        wrong(QStringLiteral("A data de --ate vem antes da de --de."));
    const QString folder = required(options, QStringLiteral("saida"));
    const QString certificate = options.value(QStringLiteral("certificado"));
    QString password;
    if (!certificate.isEmpty())
        password = qEnvironmentVariableIsSet("PONTO_CERTIFICADO_SENHA")
                       ? qEnvironmentVariable("PONTO_CERTIFICADO_SENHA")
                       : askPassword(QStringLiteral("Senha do certificado: "));
    const LegalSource::Written written =
        LegalSource::write(dm, kind, first, last, folder, certificate, password);
    for (const QString& warning : written.warnings)
        out << QStringLiteral("Atenção: ") << warning << u'\n';
    out << QStringLiteral("Arquivo gravado: %1\n").arg(written.path);
    if (!written.signaturePath.isEmpty())
        out << QStringLiteral("Assinatura gravada: %1\n").arg(written.signaturePath);
    return 0;
}

} // namespace

const QStringList& valueOptions()
{
    static const QStringList names{QStringLiteral("cnpj"),
                                   QStringLiteral("cpf"),
                                   QStringLiteral("cno"),
                                   QStringLiteral("caepf"),
                                   QStringLiteral("razao"),
                                   QStringLiteral("local"),
                                   QStringLiteral("inpi"),
                                   QStringLiteral("desenvolvedor"),
                                   QStringLiteral("desenvolvedor-nome"),
                                   QStringLiteral("admissao"),
                                   QStringLiteral("cargo"),
                                   QStringLiteral("saida"),
                                   QStringLiteral("certificado"),
                                   QStringLiteral("de"),
                                   QStringLiteral("ate")};
    return names;
}

bool handles(const QStringList& words)
{
    if (words.isEmpty())
        return false;
    const QString& command = words[0];
    const qsizetype n = words.size();
    if (command == QLatin1String("empresa") || command == QLatin1String("afd") ||
        command == QLatin1String("aej"))
        return n == 1;
    if (command == QLatin1String("funcionario"))
        return n == 2;
    return false;
}

int run(TDM& dm, const QStringList& words, const QHash<QString, QString>& options, QTextStream& out,
        const std::function<QString(const QString&)>& askPassword)
{
    const QString& command = words[0];
    if (command == QLatin1String("empresa"))
        return employer(dm, options, out);
    if (command == QLatin1String("funcionario"))
        return employee(dm, words[1], options, out);
    return file(dm,
                command == QLatin1String("afd") ? LegalSource::Kind::Afd : LegalSource::Kind::Aej,
                options, out, askPassword);
}

} // namespace LegalCommands
