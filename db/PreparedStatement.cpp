/*
 * Runs server-side prepared statements through the MySQL client library while letting callers use
 * :name placeholders. The constructor rewrites the placeholders to '?' with positionalSql, which
 * records the name at each position. It then prepares the text and asks the library to measure
 * each result column's longest value. execute binds the values for each position into buffers that
 * outlive the execution, then fetchResult either reports what a change did or buffers the whole
 * result and converts each cell to a QVariant. executeCall repeats that fetch for every result set
 * a CALL returns. Failures are kept in m_error, which execute clears first.
 */
#include "db/PreparedStatement.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <errmsg.h>
#include <mysql.h>

#include <cstring>
#include <vector>

namespace {

constexpr unsigned BinaryCharset = 63; // the character set number of bytes

// The memset leaves the unused half at zero (the date of a TIME, the time of a DATE) and neg
// false; milliseconds become microseconds, so 250 ms is second_part 250000.
MYSQL_TIME toMysqlTime(const QDate& date, const QTime& time, enum_mysql_timestamp_type type)
{
    MYSQL_TIME t;
    std::memset(&t, 0, sizeof t);
    if (date.isValid()) {
        t.year = date.year();
        t.month = date.month();
        t.day = date.day();
    }
    if (time.isValid()) {
        t.hour = time.hour();
        t.minute = time.minute();
        t.second = time.second();
        t.second_part = time.msec() * 1000;
    }
    t.time_type = type;
    return t;
}

// Storage for one parameter's value while the statement executes.
struct ParamBuffer
{
    // The bind's buffer, is_null and length point into these members, so each ParamBuffer must
    // stay in place until mysql_stmt_execute returns; bindAndRun keeps them in a vector sized
    // once.
    QByteArray bytes;
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time{};
    my_bool isNull = 0;
    unsigned long length = 0;
};

void bindParam(MYSQL_BIND& bind, ParamBuffer& buffer, const QVariant& value)
{
    // Zeroing the bind leaves is_unsigned, length and buffer_length at zero for the cases that do
    // not set them.
    std::memset(&bind, 0, sizeof bind);
    bind.is_null = &buffer.isNull;
    const int type = value.metaType().id();
    // An empty variant, and an invalid date or time, are NULL (not 0000-00-00).
    const bool invalidTemporal = (type == QMetaType::QDate && !value.toDate().isValid()) ||
                                 (type == QMetaType::QTime && !value.toTime().isValid()) ||
                                 (type == QMetaType::QDateTime && !value.toDateTime().isValid());
    // Null strings and byte arrays are not caught here: their cases below set isNull themselves
    // and still bind their text or blob type.
    if (invalidTemporal ||
        (value.isNull() && type != QMetaType::QString && type != QMetaType::QByteArray)) {
        buffer.isNull = 1;
        bind.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Every integer type and bool goes as a signed 64-bit value; true becomes 1.
        buffer.integer = value.toLongLong();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &buffer.integer;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        buffer.real = value.toDouble();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &buffer.real;
        return;
    case QMetaType::QDate:
        buffer.time = toMysqlTime(value.toDate(), {}, MYSQL_TIMESTAMP_DATE);
        bind.buffer_type = MYSQL_TYPE_DATE;
        bind.buffer = &buffer.time;
        return;
    case QMetaType::QTime:
        buffer.time = toMysqlTime({}, value.toTime(), MYSQL_TIMESTAMP_TIME);
        bind.buffer_type = MYSQL_TYPE_TIME;
        bind.buffer = &buffer.time;
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        buffer.time = toMysqlTime(dt.date(), dt.time(), MYSQL_TIMESTAMP_DATETIME);
        bind.buffer_type = MYSQL_TYPE_DATETIME;
        bind.buffer = &buffer.time;
        return;
    }
    case QMetaType::QByteArray:
        // A null byte array is NULL; an empty one is zero bytes.
        buffer.isNull = value.toByteArray().isNull();
        buffer.bytes = value.toByteArray();
        bind.buffer_type = MYSQL_TYPE_BLOB;
        break;
    default:
        // Any type not listed above is sent as its toString() text in UTF-8; only a null QString
        // becomes NULL here.
        buffer.isNull = value.metaType().id() == QMetaType::QString && value.toString().isNull();
        buffer.bytes = value.toString().toUtf8();
        bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    // Text and blob share this tail: the byte count is both the capacity and the length sent, and
    // the pointer stays valid because buffer.bytes is not touched again before execution.
    buffer.length = static_cast<unsigned long>(buffer.bytes.size());
    bind.buffer = buffer.bytes.data();
    bind.buffer_length = buffer.length;
    bind.length = &buffer.length;
}

enum class Kind
{
    Integer,
    Real,
    Text,
    Bytes,
    Date,
    Time,
    DateTime
};

// String and blob columns with the binary character set come back as bytes, the rest as text;
// types not listed here (for example DECIMAL) are read as text.
Kind kindOf(const MYSQL_FIELD& field)
{
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return Kind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return Kind::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Kind::Date;
    case MYSQL_TYPE_TIME:
        return Kind::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Kind::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
        return field.charsetnr == BinaryCharset ? Kind::Bytes : Kind::Text;
    default:
        return Kind::Text;
    }
}

// For example, day 1, hour 2, minute 5 gives "26:05:00"; a negative value gets a leading "-", and
// second_part 500000 adds ".500000".
QString timeText(const MYSQL_TIME& t)
{
    // TIME is a duration: hours may pass 23 and the value may be negative.
    QString text = QStringLiteral("%1%2:%3:%4")
                       .arg(t.neg ? QStringLiteral("-") : QString())
                       .arg(t.day * 24 + t.hour, 2, 10, QLatin1Char('0'))
                       .arg(t.minute, 2, 10, QLatin1Char('0'))
                       .arg(t.second, 2, 10, QLatin1Char('0'));
    if (t.second_part)
        text += QStringLiteral(".%1").arg(t.second_part, 6, 10, QLatin1Char('0'));
    return text;
}

// One per result column; fetchRows binds its members once, and each fetch overwrites them with the
// next row's values.
struct ColumnBuffer
{
    Kind kind = Kind::Text;
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time{};
    QByteArray bytes;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
};

// Points the result column's binding at its buffer, sized for the column's longest value.
void bindColumn(MYSQL_BIND& bind, ColumnBuffer& cell, const MYSQL_FIELD& field)
{
    std::memset(&bind, 0, sizeof bind);
    cell.kind = kindOf(field);
    bind.is_null = &cell.isNull;
    bind.length = &cell.length;
    bind.error = &cell.truncated;
    switch (cell.kind) {
    case Kind::Integer:
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &cell.integer;
        bind.is_unsigned = (field.flags & UNSIGNED_FLAG) != 0;
        break;
    case Kind::Real:
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &cell.real;
        break;
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime:
        // Temporal columns are bound with the column's own type so the library fills the
        // MYSQL_TIME.
        bind.buffer_type = field.type;
        bind.buffer = &cell.time;
        bind.buffer_length = sizeof cell.time;
        break;
    case Kind::Text:
    case Kind::Bytes:
        // max_length is filled only because the constructor set STMT_ATTR_UPDATE_MAX_LENGTH and
        // the result was stored before binding. The minimum of 1 keeps a real buffer when every
        // value is empty.
        cell.bytes.resize(qMax<qsizetype>(1, field.max_length));
        bind.buffer_type = MYSQL_TYPE_BLOB;
        bind.buffer = cell.bytes.data();
        bind.buffer_length = static_cast<unsigned long>(cell.bytes.size());
        break;
    }
}

// The fetched value of a cell, with the type QMYSQL would give it; NULL keeps that type.
QVariant cellValue(const ColumnBuffer& cell)
{
    // NULL gives a null variant of the type a value would have: LongLong, Double, QDate or
    // QDateTime, QByteArray for bytes, and QString for text and for TIME.
    if (cell.isNull) {
        const QMetaType::Type type =
            cell.kind == Kind::Bytes ? QMetaType::QByteArray : QMetaType::QString;
        return QVariant(QMetaType(cell.kind == Kind::Integer    ? QMetaType::LongLong
                                  : cell.kind == Kind::Real     ? QMetaType::Double
                                  : cell.kind == Kind::Date     ? QMetaType::QDate
                                  : cell.kind == Kind::DateTime ? QMetaType::QDateTime
                                                                : type));
    }
    switch (cell.kind) {
    case Kind::Integer:
        return cell.integer;
    case Kind::Real:
        return cell.real;
    case Kind::Date:
        return QDate(cell.time.year, cell.time.month, cell.time.day);
    case Kind::Time:
        // TIME is returned as text because a duration past 24 hours or below zero does not fit a
        // QTime.
        return timeText(cell.time);
    case Kind::DateTime:
        return QDateTime(QDate(cell.time.year, cell.time.month, cell.time.day),
                         QTime(cell.time.hour, cell.time.minute, cell.time.second,
                               cell.time.second_part / 1000));
    case Kind::Text:
        // length is the fetched value's own size, not the buffer's, which was sized for the
        // longest value.
        return QString::fromUtf8(cell.bytes.constData(), cell.length);
    case Kind::Bytes:
        return QByteArray(cell.bytes.constData(), cell.length);
    }
    return {};
}

} // namespace

// For example, "WHERE a = :id AND b = ':x' OR c = :id" becomes "WHERE a = ? AND b = ':x' OR c = ?"
// with positions id, id.
QString positionalSql(const QString& sql, QStringList* positions)
{
    QString out;
    out.reserve(sql.size());
    const auto at = [&](qsizetype i) { return i < sql.size() ? sql[i] : QChar(); };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == u'\'' || ch == u'"' || ch == u'`') {
            // Quoted text goes through as it is; a backslash escapes the next character, and a
            // doubled quote closes and reopens at once.
            out += ch;
            for (++i; i < sql.size(); ++i) {
                out += sql[i];
                // Backquoted names take no backslash escapes; an unclosed quote copies everything
                // up to the end.
                if (sql[i] == u'\\' && ch != u'`' && i + 1 < sql.size())
                    out += sql[++i];
                else if (sql[i] == ch)
                    break;
            }
        } else if ((ch == u'-' && at(i + 1) == u'-' &&
                    (at(i + 2).isSpace() || at(i + 2).isNull())) ||
                   ch == u'#') {
            // "--" starts a comment only before whitespace or the end, and '#' always does; the
            // comment is copied up to the newline, which the next pass copies as ordinary text.
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (ch == u'/' && at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (ch == u':' && at(i + 1) == u':') {
            out += QStringLiteral("::"); // not a placeholder
            ++i;
        } else if (ch == u':' && (at(i + 1).isLetter() || at(i + 1) == u'_')) {
            // A name starts with a letter or underscore, then letters, digits or underscores; ":1"
            // has no name and is copied as it is.
            qsizetype end = i + 1;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
                ++end;
            positions->append(sql.mid(i + 1, end - i - 1));
            out += u'?';
            i = end - 1;
        } else {
            out += ch;
        }
    }
    return out;
}

PreparedStatement::PreparedStatement(st_mysql* connection, const QString& sql)
{
    const QByteArray text = positionalSql(sql, &m_positions).toUtf8();
    // m_names keeps each name once, in first-seen order, and m_nameSet answers hasName.
    for (const QString& name : std::as_const(m_positions))
        if (!m_nameSet.contains(name)) {
            m_nameSet.insert(name);
            m_names << name;
        }
    // When init or prepare fails, m_error is set and isValid() is false.
    m_stmt = mysql_stmt_init(connection);
    if (!m_stmt) {
        m_error = {CR_OUT_OF_MEMORY, QStringLiteral("out of memory")};
        return;
    }
    if (mysql_stmt_prepare(m_stmt, text.constData(), text.size()) != 0) {
        setError();
        return;
    }
    // Makes mysql_stmt_store_result record each column's longest value, which bindColumn uses to
    // size text and blob buffers.
    my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
}

PreparedStatement::~PreparedStatement()
{
    if (m_stmt)
        mysql_stmt_close(m_stmt);
}

void PreparedStatement::setError()
{
    m_error.code = mysql_stmt_errno(m_stmt);
    m_error.text = QString::fromUtf8(mysql_stmt_error(m_stmt));
    // A failure that reports code 0 still gets a nonzero code, so isValid() and callers see it as
    // a failure.
    if (m_error.code == 0)
        m_error.code = CR_UNKNOWN_ERROR;
}

bool PreparedStatement::execute(const QList<QPair<QString, QVariant>>& values, SqlResult* result)
{
    m_error = {};
    return bindAndRun(values) && fetchResult(result);
}

bool PreparedStatement::bindAndRun(const QList<QPair<QString, QVariant>>& values)
{
    // One bind per '?' rather than per name, so a name used twice is bound twice from the same
    // value.
    const size_t count = m_positions.size();
    std::vector<MYSQL_BIND> binds(count);
    std::vector<ParamBuffer> buffers(count);
    QHash<QString, const QVariant*> byName;
    byName.reserve(values.size());
    for (const auto& [name, value] : values)
        byName.insert(name, &value);
    // A placeholder whose name has no value is bound to the empty variant, which bindParam sends
    // as NULL.
    static const QVariant none;
    for (size_t i = 0; i < count; ++i)
        bindParam(binds[i], buffers[i], *byName.value(m_positions[i], &none));
    // bind_param is skipped when the text has no placeholders.
    if ((count && mysql_stmt_bind_param(m_stmt, binds.data()) != 0) ||
        mysql_stmt_execute(m_stmt) != 0) {
        setError();
        return false;
    }
    return true;
}

bool PreparedStatement::executeCall(const QList<QPair<QString, QVariant>>& values,
                                    QList<SqlResult>* results)
{
    results->clear();
    SqlResult first;
    if (!execute(values, &first))
        return false;
    // A CALL gives each SELECT of the routine as a result, then its status (no columns).
    for (;;) {
        // Only result sets have columns; the routine's closing status has none and is not added.
        if (mysql_stmt_field_count(m_stmt) > 0)
            results->append(first);
        // 0 means another result follows, -1 means none is left, and a positive value is an error.
        const int next = mysql_stmt_next_result(m_stmt);
        if (next == -1)
            return true;
        // fetchResult sets its own error; the code is read from the statement only when none is
        // set yet.
        if (next > 0 || !fetchResult(&first)) {
            if (m_error.code == 0)
                setError();
            return false;
        }
    }
}

bool PreparedStatement::fetchResult(SqlResult* result)
{
    MYSQL_RES* meta = mysql_stmt_result_metadata(m_stmt);
    // No metadata means the statement returned no rows, as with an INSERT or UPDATE, so only the
    // last insert id and the affected-row count are reported.
    if (!meta) {
        *result = SqlResult();
        result->lastInsertId = static_cast<qint64>(mysql_stmt_insert_id(m_stmt));
        result->affectedRows = static_cast<qint64>(mysql_stmt_affected_rows(m_stmt));
        return true;
    }
    // Storing the whole result on the client fills the row count and max_length before fetchRows
    // binds the columns.
    const bool ok = mysql_stmt_store_result(m_stmt) == 0 && fetchRows(meta, result);
    if (!ok && m_error.code == 0)
        setError();
    // Both are freed on success and failure alike, so the statement can move to its next result or
    // execution.
    mysql_free_result(meta);
    mysql_stmt_free_result(m_stmt);
    return ok;
}

bool PreparedStatement::fetchRows(MYSQL_RES* meta, SqlResult* result)
{
    const unsigned columns = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    QVector<SqlColumn> resultColumns;
    resultColumns.reserve(columns);
    std::vector<MYSQL_BIND> out(columns);
    std::vector<ColumnBuffer> cells(columns);
    for (unsigned c = 0; c < columns; ++c) {
        // Each column keeps its name, its server type and whether it uses the binary character
        // set.
        resultColumns.push_back({QString::fromUtf8(fields[c].name), fields[c].type,
                                 fields[c].charsetnr == BinaryCharset});
        bindColumn(out[c], cells[c], fields[c]);
    }
    if (mysql_stmt_bind_result(m_stmt, out.data()) != 0)
        return false;

    QVector<QVector<QVariant>> rows;
    rows.reserve(static_cast<qsizetype>(mysql_stmt_num_rows(m_stmt)));
    int status;
    // A row reported as MYSQL_DATA_TRUNCATED is kept with the bytes that fit its buffer; the loop
    // ends at MYSQL_NO_DATA or at 1 for an error.
    while ((status = mysql_stmt_fetch(m_stmt)) == 0 || status == MYSQL_DATA_TRUNCATED) {
        QVector<QVariant> row(columns);
        for (unsigned c = 0; c < columns; ++c)
            row[c] = cellValue(cells[c]);
        rows.push_back(std::move(row));
    }
    if (status == 1)
        return false;
    *result = SqlResult(std::move(resultColumns), std::move(rows));
    return true;
}
