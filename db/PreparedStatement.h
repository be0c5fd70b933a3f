#pragma once
// Data floor (db/): prepared statements on the client library.

#include "db/SqlResult.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// The statement's text with each :name placeholder turned into '?', and the name at each in
// *positions. Quoted text (single, double and back quotes), comments and "::" are left alone.
QString positionalSql(const QString& sql, QStringList* positions);

struct st_mysql;
struct st_mysql_stmt;
struct st_mysql_res;

// A server-side prepared statement on the connection that QMYSQL opened, driven through the
// client library directly: QMYSQL resets a statement on the server before every execution,
// one more round trip for each; this sends only the execution.
class PreparedStatement
{
public:
    struct Error
    {
        unsigned code = 0;
        QString text;
    };

    // Prepares the text with its :name placeholders; on failure error() tells why.
    PreparedStatement(st_mysql* connection, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr && m_error.code == 0; }
    const Error& error() const { return m_error; }
    // Placeholder names in the order of their first appearance.
    const QStringList& names() const { return m_names; }
    bool hasName(const QString& name) const { return m_nameSet.contains(name); }
    // The name at each placeholder, in order; a name used twice is there twice.
    const QStringList& positions() const { return m_positions; }

    // Values by placeholder name (without colon). False on failure, with error() set.
    bool execute(const QList<QPair<QString, QVariant>>& values, SqlResult* result);
    // For a CALL: every result the routine gives, in order; its closing status is left out.
    bool executeCall(const QList<QPair<QString, QVariant>>& values, QList<SqlResult>* results);

private:
    // Binds the values to the placeholders and executes; false with error() set on failure.
    bool bindAndRun(const QList<QPair<QString, QVariant>>& values);
    // Reads the statement's current result (or what a change reports) into *result.
    bool fetchResult(SqlResult* result);
    // Reads the stored result described by meta into *result.
    bool fetchRows(st_mysql_res* meta, SqlResult* result);
    void setError();

    st_mysql_stmt* m_stmt = nullptr;
    QStringList m_names; // distinct names
    QSet<QString> m_nameSet;
    QStringList m_positions; // the name at each '?'
    Error m_error;
};
