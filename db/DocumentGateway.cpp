/*
 * Reads what the receipts and the timesheet print. The employer's row and an employee's
 * identification come from plain queries. A password's receipts and an employee's mark events come
 * from stored routines, whose result sets arrive as a list. receiptOf turns one row of receipt
 * columns into a PunchReceipt, and it is applied here to each row of the receipts routine's second
 * result set.
 */
#include "db/DocumentGateway.h"

#include "db/DatabaseError.h"
#include "db/SqlResult.h"
#include "db/UDm.h"

#include <mysqld_error.h>

EmployerRecord DocumentGateway::employer()
{
    // Only the row with id 1 is read; any other rows of empresa are ignored.
    SqlResult row = m_dm.read(
        QStringLiteral("SELECT tipo, documento, cno, caepf, razao_social, local_trabalho, inpi "
                       "FROM empresa WHERE id = 1"));
    EmployerRecord employer;
    // With no row, present stays false and every field keeps its default, kind 1 among them.
    if (!row.next())
        return employer;
    employer.present = true;
    employer.kind = row.value(QStringLiteral("tipo")).toInt();
    employer.document = row.value(QStringLiteral("documento")).toString();
    employer.cno = row.value(QStringLiteral("cno")).toString();
    employer.caepf = row.value(QStringLiteral("caepf")).toString();
    employer.legalName = row.value(QStringLiteral("razao_social")).toString();
    employer.workplace = row.value(QStringLiteral("local_trabalho")).toString();
    employer.inpi = row.value(QStringLiteral("inpi")).toString();
    return employer;
}

EmployeeDocuments DocumentGateway::employee(int code)
{
    SqlResult row =
        m_dm.read(QStringLiteral("SELECT cpf, admissao, cargo FROM funcionario_identificacao "
                                 "WHERE codigofuncionario = :codigo"),
                  {{QStringLiteral("codigo"), code}});
    // With no identification row the employee gets an empty CPF, a null admission date and an
    // empty job title, not an error.
    if (!row.next())
        return {};
    return {row.value(QStringLiteral("cpf")).toString(),
            row.value(QStringLiteral("admissao")).toDate(),
            row.value(QStringLiteral("cargo")).toString()};
}

PunchReceipt DocumentGateway::receiptOf(const SqlResult& row)
{
    // Columns are read by name, so any result set that carries these seven names can be turned
    // into receipts.
    return {row.value(QStringLiteral("nsr")).toLongLong(),
            row.value(QStringLiteral("data")).toDate(),
            row.value(QStringLiteral("hora")).toString(),
            row.value(QStringLiteral("cpf")).toString(),
            row.value(QStringLiteral("nomefuncionario")).toString(),
            row.value(QStringLiteral("hash_afd")).toString(),
            row.value(QStringLiteral("gravado_em")).toDateTime()};
}

ReceiptLookup DocumentGateway::receipts(const QString& typed)
{
    QList<SqlResult> results = m_dm.call(QStringLiteral("CALL ponto_comprovantes(:digitado)"),
                                         {{QStringLiteral("digitado"), typed}});
    // The first result set must hold a row with resultado. Without one the answer is unusable, and
    // this error number makes kindOf report a missing table or column, with this text as the
    // detail for the technician.
    if (results.isEmpty() || !results[0].next())
        throw DatabaseError(ER_BAD_FIELD_ERROR,
                            QStringLiteral("ponto_comprovantes não deu o resultado da consulta"));
    ReceiptLookup lookup;
    lookup.outcome = results[0].value(QStringLiteral("resultado")).toInt();
    // Receipts are read only for outcome 3. For any other outcome, or when the routine sent no
    // second set, the list stays empty and the caller goes by the outcome alone.
    if (lookup.outcome == 3 && results.size() > 1)
        while (results[1].next())
            lookup.receipts.push_back(receiptOf(results[1]));
    return lookup;
}

QVector<MarkEvent> DocumentGateway::markEvents(int code, const QDate& first, const QDate& last)
{
    QList<SqlResult> results =
        m_dm.call(QStringLiteral("CALL ponto_espelho_marcacoes(:codigo, :de, :ate)"),
                  {{QStringLiteral("codigo"), code},
                   {QStringLiteral("de"), first},
                   {QStringLiteral("ate"), last}});
    QVector<MarkEvent> events;
    // Unlike receipts(), a missing result set is not an error here: the timesheet simply gets no
    // events.
    if (results.isEmpty())
        return events;
    SqlResult& rows = results[0];
    while (rows.next())
        events.push_back({rows.value(QStringLiteral("seq")).toLongLong(),
                          rows.value(QStringLiteral("nsr")).toLongLong(),
                          rows.value(QStringLiteral("evento")).toString(),
                          rows.value(QStringLiteral("data")).toDate(),
                          rows.value(QStringLiteral("hora")).toString(),
                          rows.value(QStringLiteral("ponto_id")).toInt(),
                          rows.value(QStringLiteral("data_antes")).toDate(),
                          rows.value(QStringLiteral("hora_antes")).toString(),
                          rows.value(QStringLiteral("motivo")).toString()});
    return events;
}
