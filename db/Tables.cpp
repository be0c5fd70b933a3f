/*
 * Declares, for each table the program opens, the columns it selects and the kind each must have,
 * and checks a result's columns against such a declaration. matches maps a kind onto MySQL's type
 * numbers and uses the binary flag to split text from bytes. checkColumns walks a declaration in
 * its order and reports the first missing or mistyped column as a sentence naming the table and
 * the column.
 */
#include "db/Tables.h"

#include <QStringList>

namespace {

using K = ColumnKind;

// MySQL's own type numbers (enum_field_types).
enum MysqlType
{
    Decimal = 0,
    Tiny = 1,
    Short = 2,
    Long = 3,
    FloatType = 4,
    DoubleType = 5,
    Timestamp = 7,
    LongLong = 8,
    Int24 = 9,
    DateType = 10,
    TimeType = 11,
    DateTimeType = 12,
    NewDate = 14,
    VarChar = 15,
    TinyBlob = 249,
    MediumBlob = 250,
    LongBlob = 251,
    BlobType = 252,
    VarString = 253,
    String = 254
};

// The kind holds when the server's type number is one of the listed ones. Text and Memo also need
// a non-binary column, and Blob a binary one.
bool matches(const SqlColumn& column, ColumnKind kind)
{
    const int type = column.type;
    const bool isString = !column.binary;
    switch (kind) {
    case K::Integer:
        return type == Tiny || type == Short || type == Long || type == Int24 || type == LongLong;
    case K::Float:
        return type == FloatType || type == DoubleType;
    case K::Text:
        // A character column flagged binary is not Text, and no other kind takes it either.
        return (type == VarChar || type == VarString || type == String) && isString;
    case K::Date:
        return type == DateType || type == NewDate;
    case K::Time:
        return type == TimeType;
    case K::DateTime:
        return type == DateTimeType || type == Timestamp;
    case K::Blob:
        // The same type range, 249 to 252, serves both kinds, and only the flag splits them: a
        // column of type 252 is Blob when binary and Memo when not.
        return type >= TinyBlob && type <= BlobType && !isString;
    case K::Memo:
        return type >= TinyBlob && type <= BlobType && isString;
    }
    // Reached only for a value outside the enum's named kinds.
    return false;
}

const char* kindName(ColumnKind kind)
{
    switch (kind) {
    case K::Integer:
        return "inteiro";
    case K::Float:
        return "ponto flutuante";
    case K::Text:
        return "texto";
    case K::Date:
        return "data";
    case K::Time:
        return "hora";
    case K::DateTime:
        return "data e hora";
    case K::Blob:
        return "blob";
    case K::Memo:
        return "memo";
    }
    return "?";
}

// The password is read by no account of the program (the routines compare it on the
// server), and the photos travel apart.
constexpr ColumnDecl pontoColumns[] = {
    {"id", K::Integer},
    {"codigofuncionario", K::Float},
    {"nomefuncionario", K::Text},
    {"data", K::Date},
    {"c", K::Float},
    {"dataprocessamento", K::DateTime},
    {"hora", K::Time},
};

// Names are compared without regard to case, so their spelling here need only match letter for
// letter.
constexpr ColumnDecl employeeListColumns[] = {
    {"CodigoFuncionario", K::Integer},
    {"NomeFuncionario", K::Text},
    {"Ativo", K::Text},
};

constexpr ColumnDecl pontocontadortempColumns[] = {
    {"id", K::Integer},
    {"codigofuncionario", K::Float},
    {"nomefuncionario", K::Text},
    {"data", K::Date},
    {"hora", K::Time},
    {"hora01", K::Time},
    {"hora02", K::Time},
    {"hora03", K::Time},
    {"foto", K::Blob},
    {"c", K::Float},
    {"dataprocessamento", K::DateTime},
    {"senha", K::Text},
    {"totalhoras", K::Time},
};

constexpr ColumnDecl configuracaoColumns[] = {
    {"Nome", K::Text},    {"Endereco", K::Text},    {"Bairro", K::Text},
    {"Cidade", K::Text},  {"Estado", K::Text},      {"Cep", K::Text},
    {"Tel1", K::Text},    {"Tel2", K::Text},        {"Fax", K::Text},
    {"Email", K::Text},   {"Setor", K::Text},       {"Cpf", K::Text},
    {"Cnpj", K::Text},    {"Insc", K::Text},        {"NomeResponsavel", K::Text},
    {"Email02", K::Text}, {"Controle", K::Integer},
};

constexpr ColumnDecl setupIColumns[] = {
    {"Codigo", K::Integer},
    {"USUARIO", K::Text},
    {"setor", K::Text},
    {"CODFUN", K::Text},
    {"CLI", K::Text},
    {"FOR_", K::Text},
    {"FUN", K::Text},
    {"DEP", K::Text},
    {"FIL", K::Text},
    {"REC", K::Text},
    {"SUB", K::Text},
    {"GRU", K::Text},
    {"GRI", K::Text},
    {"ORC", K::Text},
    {"ENT", K::Text},
    {"PRO", K::Text},
    {"TRF", K::Text},
    {"CMO", K::Text},
    {"BAI", K::Text},
    {"CMOC", K::Text},
    {"TCO", K::Text},
    {"CAI", K::Text},
    {"CPG", K::Text},
    {"CHQ", K::Text},
    {"TSF", K::Text},
    {"TFS", K::Text},
    {"RFS", K::Text},
    {"UTI", K::Text},
    {"NomeMaquinaLogado", K::Text},
    {"SerieMaquinaLogado", K::Text},
    {"IPMaquinaLogado", K::Text},
    {"DataHoraLogado", K::DateTime},
    {"NumCaixaLogado", K::Text},
    {"apelido", K::Text},
};

constexpr ColumnDecl filialColumns[] = {
    {"Codigofilial", K::Integer},
    {"Nomefilial", K::Text},
    {"Obs", K::Memo},
};

} // namespace

namespace Tables {

// Each accessor gives a span over a static array, so every call yields the same data() pointer for
// the life of the program.
std::span<const ColumnDecl> ponto()
{
    return pontoColumns;
}
std::span<const ColumnDecl> employeeList()
{
    return employeeListColumns;
}
std::span<const ColumnDecl> pontocontadortemp()
{
    return pontocontadortempColumns;
}
std::span<const ColumnDecl> configuracao()
{
    return configuracaoColumns;
}
std::span<const ColumnDecl> setupI()
{
    return setupIColumns;
}
std::span<const ColumnDecl> filial()
{
    return filialColumns;
}

// Names in declared order, joined by ", ". For filial this gives "Codigofilial, Nomefilial, Obs".
QString columnList(std::span<const ColumnDecl> declared)
{
    QStringList names;
    for (const ColumnDecl& column : declared)
        names << QString::fromLatin1(column.name);
    return names.join(QStringLiteral(", "));
}

QString missingColumn(const QString& table, const QString& column)
{
    // For example, "filial: campo 'Obs' não encontrado".
    return QStringLiteral("%1: campo '%2' não encontrado").arg(table, column);
}

QString checkColumns(const QVector<SqlColumn>& columns, const QString& table,
                     std::span<const ColumnDecl> declared)
{
    // The declaration's order decides which fault is told when several columns are wrong; extra
    // columns in the result are ignored.
    for (const ColumnDecl& column : declared) {
        const QString name = QString::fromLatin1(column.name);
        // When two result columns share a name, the first found is the one checked.
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const SqlColumn& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == columns.end())
            return missingColumn(table, name);
        if (!matches(*found, column.kind))
            return QStringLiteral("%1: campo '%2' não é do tipo %3")
                .arg(table, name, QString::fromLatin1(kindName(column.kind)));
    }
    // An empty QString means every declared column was found with its kind.
    return {};
}

} // namespace Tables
