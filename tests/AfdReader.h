#pragma once
// Reads an AFD back as the labour auditors' software would and lists what breaks its layout: line
// lengths, field forms at their positions, CR LF, each record's CRC, NSR order, the chain of
// the marks' hashes and the trailer's counts.

#include <QByteArray>
#include <QStringList>
#include <QVector>

class AfdReader
{
public:
    // `hashBeforeFirst`: the hash of the mark before the file's first record 7, empty when that
    // is the very first mark.
    explicit AfdReader(const QByteArray& bytes, const QByteArray& hashBeforeFirst = {});

    const QStringList& problems() const { return m_problems; }
    // The lines without CR LF: the header first, the signature line last.
    const QVector<QByteArray>& lines() const { return m_lines; }
    // The NSRs of the records between the header and the trailer, in file order.
    QVector<qint64> nsrs() const;
    // Characters `from` to `to` of a line, counted from 1 as the layout counts them.
    static QByteArray field(const QByteArray& line, int from, int to);

private:
    void checkHeader(const QByteArray& line);
    void checkRecord(int number, const QByteArray& line);
    void checkTrailer(const QByteArray& line);
    void expect(bool holds, int number, const QString& what);
    void checkCrc(int number, const QByteArray& line);

    QVector<QByteArray> m_lines;
    QStringList m_problems;
    QByteArray m_previousHash;
    qint64 m_lastNsr = 0;
    int m_counts[10] = {};
};
