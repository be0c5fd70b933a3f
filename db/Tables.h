#pragma once
// Data floor (db/): the column kinds the datasets declare.

#include "db/SqlResult.h"

#include <QString>

#include <span>

// The kinds a dataset declares for its columns; opening fails when the table holds a
// column under another kind.
enum class ColumnKind
{
    Integer,
    Float,
    Text,
    Date,
    Time,
    DateTime,
    Blob,
    Memo
};

struct ColumnDecl
{
    const char* name;
    ColumnKind kind;
};

namespace Tables {

// Characters of nomefuncionario in ponto and pontocontadortemp; a wider funcionario column
// is cut to it in the copies.
constexpr int NomeFuncionarioLength = 50;

// The punch list and the punch query: ponto without the password and the photo.
std::span<const ColumnDecl> ponto();
// The lists of active employees.
std::span<const ColumnDecl> employeeList();
// Every column declared, as a statement's column list.
QString columnList(std::span<const ColumnDecl> declared);
std::span<const ColumnDecl> pontocontadortemp();
std::span<const ColumnDecl> configuracao();
// setup_i without its passwords (SENHA, contrasenha), which the program never reads.
std::span<const ColumnDecl> setupI();
std::span<const ColumnDecl> filial();

// Empty when every declared column is among the result's columns with its kind; otherwise
// the text of the first fault, naming the table and the column.
QString checkColumns(const QVector<SqlColumn>& columns, const QString& table,
                     std::span<const ColumnDecl> declared);
QString missingColumn(const QString& table, const QString& column);

} // namespace Tables
