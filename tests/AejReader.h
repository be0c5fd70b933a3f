#pragma once
// Reads an AEJ back as the labour auditors' software would and lists what breaks its layout: CR LF,
// the fields of each record, the order of the records, the references between them (employee,
// recorder, schedule), the reasons of disregarded and included marks and the counts of
// record 99.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

class AejReader
{
public:
    explicit AejReader(const QByteArray& bytes);

    const QStringList& problems() const { return m_problems; }
    // The lines without CR LF, the signature line last.
    const QVector<QByteArray>& lines() const { return m_lines; }

private:
    void checkRecord(int number, const QList<QByteArray>& fields);
    void checkMark(int number, const QList<QByteArray>& fields);
    void checkDay(int number, const QList<QByteArray>& fields);
    void checkCounts(int number, const QList<QByteArray>& fields);
    void expect(bool holds, int number, const QString& what);

    QVector<QByteArray> m_lines;
    QStringList m_problems;
    QHash<QByteArray, int> m_counts;
    QSet<QByteArray> m_employees;
    QSet<QByteArray> m_recorders;
    QSet<QByteArray> m_schedules;
    int m_lastOrder = 0;
};
