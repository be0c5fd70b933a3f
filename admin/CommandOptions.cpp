#include "admin/CommandOptions.h"

namespace CommandOptions {

void wrong(const QString& text)
{
    throw CommandLineError{text};
}

QString required(const Options& options, const QString& name)
{
    if (!options.contains(name))
        wrong(QStringLiteral("Falta a opção --%1 (veja ponto-admin --help).").arg(name));
    return options.value(name);
}

QDate dateOption(const Options& options, const QString& name)
{
    const QString text = required(options, name);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        wrong(QStringLiteral("Data inválida em --%1: \"%2\" (use AAAA-MM-DD).").arg(name, text));
    return date;
}

QDate dateWord(const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        wrong(QStringLiteral("Data inválida: \"%1\" (use AAAA-MM-DD).").arg(text));
    return date;
}

int employeeCode(const QString& text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok || code <= 0)
        wrong(QStringLiteral("Código de funcionário inválido: \"%1\".").arg(text));
    return code;
}

void refuseOthers(const Options& options, const QStringList& taken)
{
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (!taken.contains(it.key()))
            wrong(QStringLiteral("A opção --%1 não serve a este comando.").arg(it.key()));
    }
}

} // namespace CommandOptions
