#pragma once
// What the tests' readers of the AFD and the AEJ share: the lines of a file and the forms of
// its dates, written apart from the program's code so that they check it rather than repeat it.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QVector>

namespace LegalReading {

// CRC-16/KERMIT worked the other way round from the program's table: most significant bit
// first with the plain polynomial 0x1021, each byte and the result mirrored.
quint16 referenceKermit(QByteArrayView bytes);

// The file's lines without their CR LF. Adds a problem for a file that does not end in CR LF,
// a line ended by LF or CR alone, a blank line and a control character inside a line.
QVector<QByteArray> splitLines(const QByteArray& bytes, QStringList& problems);

// AAAA-MM-DD of a real date.
bool isDate(const QByteArray& text);
// AAAA-MM-DDThh:mm:00ZZZZZ of a real moment, seconds 00.
bool isDateTime(const QByteArray& text);
// Exactly `length` digits.
bool isDigits(const QByteArray& text, int length);
// Whether the line is the signature line: its words blank-padded to 100 characters.
bool isSignatureLine(const QByteArray& line);

} // namespace LegalReading
