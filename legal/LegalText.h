#pragma once
// Logic floor (legal/): the text of the legal files: what ISO-8859-1 can carry, and the forms
// of their fields and lines.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace LegalText {

// The last line of the AFD and the AEJ, before the line end.
inline constexpr char SignatureLine[] = "ASSINATURA_DIGITAL_EM_ARQUIVO_P7S";
inline constexpr int SignatureLineLength = 100;

// The text with every character ISO-8859-1 lacks replaced: a letter by its base letter, with
// the accent when ISO-8859-1 has that accented letter ("ễ" gives "ê", "Ł" has no base
// letter), a compatibility form by its plain letters ("ﬁ" gives "fi"), anything else by '?'
// (one per character, also outside the BMP). Control characters (tab, line breaks) become
// blanks, so that no name breaks a line. Accents typed as separate marks are joined first.
QString toLatin1Text(const QString& text);

// A fixed-width text field: the text as above without blanks around it, left-aligned and
// padded with blanks, cut at the width.
QString textField(const QString& text, int width);
// A number zero-padded on the left to the width.
QString numberField(qint64 number, int width);
// AAAA-MM-DD.
QString dateField(const QDate& date);
// AAAA-MM-DDThh:mm:00ZZZZZ: the moment's own date and time with seconds dropped, and its
// offset from UTC as -0300.
QString dateTimeField(const QDateTime& moment);
// The signature line, blank-padded to its length.
QString signatureLine();

// The lines as ISO-8859-1 bytes, each followed by CR LF. The lines must hold only what
// toLatin1Text gives.
QByteArray fileBytes(const QStringList& lines);

} // namespace LegalText
