// The legal records without a server: CRC-16/KERMIT, CPF and CNPJ check digits, the text
// ISO-8859-1 carries and the fields' forms, the AFD and the AEJ read back by the tests' own
// readers (tests/AfdReader, tests/AejReader), the marks' hash chain, the files' refusals, and
// the CMS signature checked by the openssl tool. build/tests/tst_legal, no MariaDB needed.
#include "legal/AejFile.h"
#include "legal/AfdFile.h"
#include "legal/CmsSignature.h"
#include "legal/CpfCnpj.h"
#include "legal/Crc16.h"
#include "legal/LegalText.h"
#include "tests/AejReader.h"
#include "tests/AfdReader.h"
#include "tests/LegalReading.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <functional>

using AfdChange = std::function<void(AfdInput&)>;
using AejChange = std::function<void(AejInput&)>;
using BytesChange = std::function<void(QByteArray&)>;
// Registers the three mutation function types so QTest data columns can hold them. Each data row
// then carries a lambda that alters a fresh input, or the bytes of a built file, before the row is
// checked.
Q_DECLARE_METATYPE(AfdChange)
Q_DECLARE_METATYPE(AejChange)
Q_DECLARE_METATYPE(BytesChange)

namespace {

// These check digits pass (the "CPF as digits" row accepts this number). It is the CPF on every
// mark and on the employee added to the AFD, and it belongs to employee 1 in the AEJ.
const QString EmployeeCpf = QStringLiteral("39053344705");
// Used as the responsible person's CPF on change records and as employee 2's CPF in the AEJ.
// brokenLinks also writes it into a mark to break that mark's hash.
const QString SupervisorCpf = QStringLiteral("11144477735");
// Sixteen characters, one under the 17 that afdProblems allows. It fills the AFD header field at
// 190 to 206 with one trailing blank, and its dash is absent from the file name.
const QString InpiNumber = QStringLiteral("BR512025001234-0");

// Parses ISO 8601 text that includes its UTC offset. Bad text gives an invalid QDateTime, which
// dateTimeField catches with its isValid check.
QDateTime at(const char* isoDateTime)
{
    return QDateTime::fromString(QString::fromLatin1(isoDateTime), Qt::ISODate);
}

// Test texts are written in UTF-8; the files hold ISO-8859-1.
QByteArray latin1(const char* utf8)
{
    // toLatin1 turns any character outside ISO-8859-1 into '?'. Only texts inside that set are
    // passed here, so the expected bytes keep every letter.
    return QString::fromUtf8(utf8).toLatin1();
}

QByteArray padded(const char* utf8, int width)
{
    // leftJustified pads with blanks but never truncates. Callers pass widths at least as long as
    // the text, so the result is exactly the field's width.
    return latin1(utf8).leftJustified(width, ' ');
}

Employer employer()
{
    // The CNPJ's check digits pass. CNO and CAEPF are left empty, so the AFD header's positions 26
    // to 39 are blank. The name and address contain ç and ã, so their one-byte ISO-8859-1 form
    // shows in the legal name fields.
    return {IdKind::Cnpj,
            QStringLiteral("11222333000181"),
            {},
            {},
            QStringLiteral("Padaria Conceição São João Ltda"),
            QStringLiteral("Rua da Aurora, 120, Recife (PE)")};
}

Developer developer()
{
    // Its CPF shows up in the AFD header right after "0032" and in AEJ record 08 after the digit
    // 2.
    return {IdKind::Cpf, QStringLiteral("52998224725"), QStringLiteral("Ana Desenvolvedora"),
            QStringLiteral("ana@example.com")};
}

// Marks 4 (the day before the period), 7, 8, 9 and 10 (the day after), chained from the very
// first mark.
QVector<AfdMark> chainedMarks()
{
    // In each mark the second date-time is the recorded moment. Mark 8 is recorded one second
    // after it is marked; afdFields later reads that recorded time, minus its seconds, from the
    // file.
    QVector<AfdMark> marks{
        {4, at("2026-03-01T17:59:12-03:00"), EmployeeCpf, at("2026-03-01T17:59:12-03:00"), {}},
        {7, at("2026-03-02T08:00:31-03:00"), EmployeeCpf, at("2026-03-02T08:00:31-03:00"), {}},
        {8, at("2026-03-02T12:02:05-03:00"), EmployeeCpf, at("2026-03-02T12:02:06-03:00"), {}},
        {9, at("2026-03-03T08:01:00-03:00"), EmployeeCpf, at("2026-03-03T08:01:00-03:00"), {}},
        {10, at("2026-03-04T08:00:00-03:00"), EmployeeCpf, at("2026-03-04T08:00:00-03:00"), {}}};
    // Starts empty, so mark 4 is hashed with no predecessor, just like markHash's "the very first
    // mark" row.
    QString previous;
    // Each hash covers the previous stored hash. Altering a mark's content breaks only its own
    // link, while altering a stored hash also breaks the next mark's link.
    for (AfdMark& mark : marks) {
        mark.hash = Afd::markHash(mark, previous);
        previous = mark.hash;
    }
    return marks;
}

// 2 and 3 March 2026: an employer change (NSR 5), an employee added (6, a name longer than its
// field) and three marks (7 to 9); an employee added the day before (3) and two marks outside (4,
// 10) stay out.
AfdInput afdInput()
{
    // The fixture every AFD test starts from. The rows of afdProblems index into its vectors, so
    // reordering them changes which record a row hits.
    AfdInput input;
    input.employer = employer();
    input.inpiNumber = InpiNumber;
    input.developer = developer();
    // The period spans two days. Employee change 3 and marks 4 and 10 fall outside it, and
    // afdReadsBack expects them to be left out.
    input.firstDate = QDate(2026, 3, 2);
    input.lastDate = QDate(2026, 3, 3);
    // The 59 seconds are dropped in the header, which afdFields expects to read as 10:30:00.
    input.generatedAt = at("2026-03-04T10:30:59-03:00");
    // This becomes the type 2 record (field "0000000052"). Its NSR 5 is the lowest in the file, so
    // the file's first record after the header is this one.
    input.employerChanges = {{5, at("2026-03-02T07:10:00-03:00"), SupervisorCpf, employer()}};
    // The employee name is longer than the 52 positions from 48 to 99, so afdFields expects it
    // cut. The record has a responsible CPF; the second change (NSR 3) leaves it blank, which
    // afdProblems shows is allowed.
    input.employeeChanges = {{6, at("2026-03-02T07:20:00-03:00"), AfdEmployeeOperation::Added,
                              EmployeeCpf,
                              QStringLiteral("Maria da Conceição Ramalhão de Albuquerque "
                                             "Vasconcelos Filha"),
                              SupervisorCpf},
                             {3,
                              at("2026-03-01T09:00:00-03:00"),
                              AfdEmployeeOperation::Added,
                              SupervisorCpf,
                              QStringLiteral("Pedro Álvares"),
                              {}}};
    // Out of NSR order, as a reading may give them.
    input.marks = chainedMarks();
    // Reversing the marks means Afd::build has to sort by NSR on its own. After this, marks[0] is
    // NSR 10 and marks[1] is NSR 9, the indices that the afdProblems rows use.
    std::reverse(input.marks.begin(), input.marks.end());
    return input;
}

SchedulePair pair(int entryHour, int exitHour)
{
    // Minutes since midnight. pair(8, 12) gives {480, 720}, and schedule COM's duration is written
    // as 480 = 240 + 240. NOITE's pair(22, 5) gives {1320, 300}, which the file treats as crossing
    // midnight: 300 + 1440 − 1320 = 420.
    return {entryHour * 60, exitHour * 60};
}

AejMark treated(int employee, const char* moment, AejMarkKind kind, int pairSequence,
                AejMarkSource source, const char* scheduleCode = "", const QString& reason = {})
{
    // Schedule code and reason default to empty. An empty code is written as an empty field in the
    // record 05 line.
    return {employee, at(moment), kind, pairSequence, source, QString::fromLatin1(scheduleCode),
            reason};
}

// Maria (1) on 2 March: her 12:07 exit corrected to 12:00, a forgotten 13:00 entry included,
// a doubled 17:01 punch deleted. José (2) on 3 March. One mark and one movement outside.
AejInput aejInput()
{
    // This reason is shared by the disregarded original 12:07 exit and the included 12:00 exit.
    // Both lines of the file carry it.
    const QString corrected = QStringLiteral("Saída corrigida: marcou na volta do almoço");
    AejInput input;
    input.employer = employer();
    input.inpiNumber = InpiNumber;
    input.firstDate = QDate(2026, 3, 2);
    input.lastDate = QDate(2026, 3, 3);
    input.generatedAt = at("2026-03-04T10:30:59-03:00");
    // Listed out of id order on purpose: the file's records 03 come sorted by id, with 1 before 2.
    input.employees = {{2, SupervisorCpf, QStringLiteral("José Antônio")},
                       {1, EmployeeCpf, QStringLiteral("Maria da Conceição Ramalhão")}};
    // NOITE's end hour is earlier than its start, which tests the duration across midnight (420).
    input.schedules = {{QStringLiteral("COM"), {pair(8, 12), pair(13, 17)}},
                       {QStringLiteral("SAB"), {pair(8, 12)}},
                       {QStringLiteral("NOITE"), {pair(22, 5)}}};
    const auto E = AejMarkKind::Entry, S = AejMarkKind::Exit, D = AejMarkKind::Disregarded;
    const auto O = AejMarkSource::Original, I = AejMarkSource::Included;
    // Contains '|', the AEJ field separator. The expected line shows '/' in its place.
    const QString included = QStringLiteral("Esqueceu de marcar | autorizado pelo supervisor");
    const QString doubled = QStringLiteral("Marcação em duplicidade");
    const QString ignored = QStringLiteral("not written: an original kept has no reason");
    // Out of order across employees and times; the file sorts them by employee and then by time.
    // aejProblems relies on these indices: [0] is employee 2's exit, [3] the 08:00:12 entry
    // (seconds dropped in file and messages), [4] the included entry, [6] the doubled punch. [8]
    // lies after the period and is left out.
    input.marks = {treated(2, "2026-03-03T12:00:00-03:00", S, 1, O),
                   treated(1, "2026-03-02T12:07:00-03:00", D, 0, O, {}, corrected),
                   treated(1, "2026-03-02T12:00:00-03:00", S, 1, I, {}, corrected),
                   treated(1, "2026-03-02T08:00:12-03:00", E, 1, O, "COM"),
                   treated(1, "2026-03-02T13:00:00-03:00", E, 2, I, {}, included),
                   treated(1, "2026-03-02T17:00:00-03:00", S, 2, O, {}, ignored),
                   treated(1, "2026-03-02T17:01:00-03:00", D, 0, O, {}, doubled),
                   treated(2, "2026-03-03T08:00:00-03:00", E, 1, O, "COM"),
                   treated(1, "2026-03-04T08:00:00-03:00", E, 1, O, "COM")};
    // Bank minutes are written without a sign plus a trailing direction. +30 becomes "30|1" and
    // −240 becomes "240|2". The absence with 0 minutes leaves both fields empty, and the day after
    // the period is left out. Index [1] is the +30 that aejProblems sets to zero.
    input.days = {{2, QDate(2026, 3, 3), AejDayKind::HourBank, -240},
                  {1, QDate(2026, 3, 2), AejDayKind::HourBank, 30},
                  {2, QDate(2026, 3, 2), AejDayKind::UnjustifiedAbsence, 0},
                  {1, QDate(2026, 3, 4), AejDayKind::HourBank, 15}};
    // Becomes record 08: program name, version, the developer's kind digit 2 and CPF, then name
    // and e-mail.
    input.program = {QStringLiteral("Ponto"), QStringLiteral("1.0.0"), developer()};
    return input;
}

// Ends every line with CR LF, the last line included. aejBytes compares the whole built file
// against this, so a missing or bare-LF ending anywhere fails.
QByteArray joinedLines(const QVector<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

// Its private slots run in declaration order, with initTestCase first. The temporary directory and
// the file counter last across every test and row.
class TestLegal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Bumped by each signature row to give it its own certificate and AFD file names. m_dir is
    // shared by all rows, so without the counter a later row would overwrite an earlier row's
    // files.
    int m_files = 0;

    // Every file the tests write, and every relative name given to openssl, resolves inside the
    // one temporary directory.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Runs openssl with m_dir as its working directory, so key.pem and cert.pem are found there.
    // It returns −1 when the tool does not start within 10 s, runs past 60 s or crashes; otherwise
    // it returns the exit code. When asked, it also hands back standard output.
    int openssl(const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral("openssl"), arguments);
        if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
            return -1;
        if (output)
            *output = process.readAllStandardOutput();
        // A crash reports NormalExit as false, so a garbage exit code can never be mistaken for
        // success (0).
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    // Runs once before every other slot. Both the signature test's key and certificate come from
    // here, so a missing tool fails the run at once instead of part-way through.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A zero exit from "openssl version" is the only check that the tool is on the PATH.
        QVERIFY2(openssl({QStringLiteral("version")}) == 0,
                 "the openssl tool makes and checks the test certificate");
        // A self-signed certificate stands for the employer's ICP-Brasil one.
        QCOMPARE(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                          "-out", "cert.pem", "-days", "2", "-subj",
                          "/CN=Padaria Conceicao Sao Joao Ltda:11222333000181"}),
                 0);
    }

    // Rows with a published value are checked against it too. The other rows rely only on the
    // test's reference implementation.
    void crcKnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("published"); // empty: only the reference's answer

        // All 256 byte values in order, so every entry of a table-driven CRC is exercised at least
        // once.
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte += char(value);
        // The CRC-16/KERMIT check value for "123456789" is 0x2189.
        QTest::newRow("check value") << QByteArray("123456789") << QStringLiteral("2189");
        // Empty input yields 0x0000, the algorithm's initial value unchanged.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("0000");
        QTest::newRow("one letter") << QByteArray("A") << QString();
        // Hashed as ISO-8859-1 bytes (one per letter), the way the files hold them, and not as
        // UTF-8.
        QTest::newRow("ISO-8859-1 name") << latin1("Conceição") << QString();
        QTest::newRow("every byte value") << everyByte << QString();
    }

    void crcKnownAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, published);
        // Asserted on every row, so a broken reference fails before it is used to judge Crc16.
        QCOMPARE(LegalReading::referenceKermit("123456789"), quint16(0x2189));
        // The reference is formatted as four upper-case hex digits with zero padding (0x00A1 gives
        // "00A1"). Crc16::hex must produce that exact text.
        const QString reference =
            QStringLiteral("%1")
                .arg(LegalReading::referenceKermit(bytes), 4, 16, QLatin1Char('0'))
                .toUpper();
        QCOMPARE(Crc16::hex(Crc16::kermit(bytes)), reference);
        if (!published.isEmpty())
            QCOMPARE(reference, published);
    }

    // "problem" is empty when the number is valid. Messages carry the field name that the test
    // passes in, and they are compared word for word.
    void cpfCnpj_data()
    {
        QTest::addColumn<IdKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem");

        const IdKind cpf = IdKind::Cpf, cnpj = IdKind::Cnpj;
        QTest::newRow("CPF typed with dots and dash") << cpf << "529.982.247-25"
                                                      << "";
        QTest::newRow("CPF as digits") << cpf << "39053344705"
                                       << "";
        // A check-digit computation whose remainder leads to 0 must still accept this number.
        QTest::newRow("CPF whose first check digit is 0") << cpf << "12345678909"
                                                          << "";
        QTest::newRow("CPF, second check digit wrong")
            << cpf << "529.982.247-24"
            << "Os dígitos verificadores do CPF do funcionário não conferem; confira o número.";
        QTest::newRow("CPF, first check digit wrong")
            << cpf << "52998224735"
            << "Os dígitos verificadores do CPF do funcionário não conferem; confira o número.";
        QTest::newRow("CPF of one repeated digit")
            << cpf << "111.111.111-11"
            << "O CPF do funcionário não pode ter todos os dígitos iguais.";
        // The message counts digits after punctuation is removed: "529.982.247-2" has 10 digits.
        QTest::newRow("CPF short") << cpf << "529.982.247-2"
                                   << "O CPF do funcionário deve ter 11 dígitos, e não 10.";
        QTest::newRow("CPF with a letter")
            << cpf << "529.982.247-2X"
            << "O CPF do funcionário deve conter apenas números; pontos, traços e barras podem "
               "ser digitados.";
        // Blank-only text is treated as missing, not as zero digits.
        QTest::newRow("CPF empty") << cpf << "  "
                                   << "Informe o CPF do funcionário.";
        QTest::newRow("CNPJ typed with dots, slash and dash") << cnpj << "11.222.333/0001-81"
                                                              << "";
        QTest::newRow("CNPJ as digits") << cnpj << "11444777000161"
                                        << "";
        QTest::newRow("CNPJ, second check digit wrong")
            << cnpj << "11.222.333/0001-82"
            << "Os dígitos verificadores do CNPJ do funcionário não conferem; confira o número.";
        QTest::newRow("CNPJ, first check digit wrong")
            << cnpj << "11222333000191"
            << "Os dígitos verificadores do CNPJ do funcionário não conferem; confira o número.";
        QTest::newRow("CNPJ of zeros")
            << cnpj << "00.000.000/0000-00"
            << "O CNPJ do funcionário não pode ter todos os dígitos iguais.";
        // An 11-digit number given as CNPJ fails on length before any check digit is computed.
        QTest::newRow("CNPJ given a CPF") << cnpj << "52998224725"
                                          << "O CNPJ do funcionário deve ter 14 dígitos, e não 11.";
    }

    // Checks the message, then cross-checks the boolean validators. On the normalized digits they
    // must be true exactly when the message is empty.
    void cpfCnpj()
    {
        QFETCH(IdKind, kind);
        QFETCH(QString, typed);
        const QString field = kind == IdKind::Cpf ? QStringLiteral("CPF do funcionário")
                                                  : QStringLiteral("CNPJ do funcionário");
        QTEST(CpfCnpj::problem(kind, typed, field), "problem");
        const QString digits = CpfCnpj::normalized(typed);
        QFETCH(QString, problem);
        // For the letter row, the normalized text keeps the 'X', so isValidCpf must reject it as
        // well.
        QCOMPARE(kind == IdKind::Cpf ? CpfCnpj::isValidCpf(digits) : CpfCnpj::isValidCnpj(digits),
                 problem.isEmpty());
    }

    // Dots, dashes, slashes and blanks are removed. Other characters, such as a comma, are kept,
    // so that the later check reports them instead of passing silently.
    void normalized_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits");
        QTest::newRow("CPF") << "529.982.247-25"
                             << "52998224725";
        QTest::newRow("CNPJ") << "11.222.333/0001-81"
                              << "11222333000181";
        QTest::newRow("blanks around and inside") << " 390 533 447 05 "
                                                  << "39053344705";
        QTest::newRow("other characters kept for the check") << "529,982"
                                                             << "529,982";
    }

    void normalized()
    {
        QFETCH(QString, typed);
        QTEST(CpfCnpj::normalized(typed), "digits");
    }

    // Expected mappings: a combining tilde is composed into ã; a letter with a second accent keeps
    // the one ISO-8859-1 has; an accent ISO-8859-1 lacks is dropped to the base letter; Ł has no
    // base and becomes '?'; "ﬁ" becomes "fi"; a surrogate pair becomes a single '?'; tab, CR, LF
    // and the C1 control each become one blank.
    void latin1Text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Portuguese letters")
            << "Conceição Ramalhão" << QByteArray("Concei\xE7\xE3o Ramalh\xE3o");
        QTest::newRow("accent typed apart from its letter")
            << QString::fromUtf8("Joa\u0303o") << QByteArray("Jo\xE3o");
        QTest::newRow("accented letter ISO-8859-1 has with another accent")
            << "Nguyễn" << QByteArray("Nguy\xEAn");
        QTest::newRow("accent ISO-8859-1 lacks") << "Dvořák" << QByteArray("Dvor\xE1k");
        QTest::newRow("letter without a base letter") << "Łukasz" << QByteArray("?ukasz");
        QTest::newRow("ligature") << "ﬁlho" << QByteArray("filho");
        QTest::newRow("outside the BMP, one mark") << "Zé 😀" << QByteArray("Z\xE9 ?");
        QTest::newRow("euro and typographic quotes") << "“€”" << QByteArray("???");
        // CR and LF become a blank each, so "\r\n" leaves two blanks.
        QTest::newRow("line breaks and tab")
            << "Ana\tMaria\r\nSilva" << QByteArray("Ana Maria  Silva");
        QTest::newRow("C1 control") << QString::fromUtf8("A\u0085B") << QByteArray("A B");
        QTest::newRow("ISO-8859-1 signs kept")
            << "1ª 2º ½ ©" << QByteArray("1\xAA 2\xBA \xBD \xA9");
    }

    // The first comparison proves that the mapped text survives toLatin1 unchanged. Every '?' in
    // the expected bytes is therefore produced by toLatin1Text, not by Qt's conversion.
    void latin1Text()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QString mapped = LegalText::toLatin1Text(text);
        QCOMPARE(QString::fromLatin1(mapped.toLatin1()), mapped); // nothing lost on the way out
        QCOMPARE(mapped.toLatin1(), bytes);
    }

    // Surrounding whitespace is trimmed, the text is padded with blanks to the width or cut at it,
    // and letters are mapped before cutting. So Ł counts as one '?' toward the width.
    void textField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("padded") << "Ana" << 6 << QByteArray("Ana   ");
        QTest::newRow("blanks around dropped") << "  Ana \n" << 6 << QByteArray("Ana   ");
        // 17 characters end right after "ã", which stays as the single byte 0xE3.
        QTest::newRow("cut at the width")
            << "Maria da Conceição" << 17 << QByteArray("Maria da Concei\xE7\xE3");
        QTest::newRow("empty") << "" << 4 << QByteArray("    ");
        QTest::newRow("mapped before it is cut") << "Łukasz" << 3 << QByteArray("?uk");
    }

    void textField()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(LegalText::textField(text, width).toLatin1(), "field");
    }

    // Seconds always become 00 and the offset is written as ±hhmm with no colon. UTC is written as
    // +0000. A named zone is resolved to its offset on that date.
    void dateTimeField_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("field");
        const QDate day(2026, 3, 2);
        QTest::newRow("São Paulo, seconds dropped")
            << at("2026-03-02T08:15:45-03:00") << "2026-03-02T08:15:00-0300";
        QTest::newRow("Manaus") << at("2026-03-02T23:59:59-04:00") << "2026-03-02T23:59:00-0400";
        QTest::newRow("Fernando de Noronha")
            << at("2026-03-02T08:15:00-02:00") << "2026-03-02T08:15:00-0200";
        QTest::newRow("UTC") << at("2026-03-02T11:15:00Z") << "2026-03-02T11:15:00+0000";
        QTest::newRow("half an hour ahead")
            << at("2026-03-02T16:45:00+05:30") << "2026-03-02T16:45:00+0530";
        QTest::newRow("zone by name, Manaus")
            << QDateTime(day, QTime(7, 5, 30), QTimeZone("America/Manaus"))
            << "2026-03-02T07:05:00-0400";
        // 00:00:59 is truncated, not rounded, so the field stays in the same minute and the same
        // year.
        QTest::newRow("zone by name, first minute of a year")
            << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 59), QTimeZone("America/Sao_Paulo"))
            << "2027-01-01T00:00:00-0300";
    }

    void dateTimeField()
    {
        QFETCH(QDateTime, moment);
        QVERIFY(moment.isValid());
        QTEST(LegalText::dateTimeField(moment), "field");
        // The date field must be exactly the first ten characters of the date-time field.
        QCOMPARE(LegalText::dateField(moment.date()), LegalText::dateTimeField(moment).left(10));
    }

    // Mark 4's hash is given as the start of the chain, because the first mark in the file (7)
    // chains to mark 4, which is left out.
    void afdReadsBack()
    {
        const LegalFile file = Afd::build(afdInput());
        QCOMPARE(file.problem, QString());
        QCOMPARE(file.fileName, QStringLiteral("AFDBR512025001234011222333000181REP_P.txt"));
        const AfdReader reader(file.bytes, chainedMarks()[0].hash.toLatin1());
        QCOMPARE(reader.problems(), QStringList());
        // In NSR order; the employee added and the marks outside the period left out.
        QCOMPARE(reader.nsrs(), QVector<qint64>({5, 6, 7, 8, 9}));
        // Header, record 2, record 5, marks 7, 8 and 9, trailer, and signature line: eight lines.
        QCOMPARE(reader.lines().size(), 8);
        // The first mark of the file chains to the one before the period.
        const QByteArray mark7 = reader.lines()[3];
        QCOMPARE(AfdReader::field(mark7, 74, 137), chainedMarks()[1].hash.toLatin1());
        // ç and ã of "Maria da Conceição Ramalhão" (from position 48) one byte each.
        const QByteArray employee = reader.lines()[2];
        // Positions are 1-based, so position 48 is index 47. In the name, ç is the 16th character
        // (offset 15), ã the 17th (offset 16) and the ã of the surname the 26th (offset 25): one
        // byte each.
        QCOMPARE(quint8(employee[47 + 15]), quint8(0xE7));
        QCOMPARE(quint8(employee[47 + 16]), quint8(0xE3));
        QCOMPARE(quint8(employee[47 + 25]), quint8(0xE3));
    }

    // Line is a 0-based index into the reader's lines; from and to are 1-based positions, both
    // inclusive. A CNPJ appears as the digit 1 followed by its 14 digits, and a CPF is padded with
    // blanks (12 or 14 wide depending on the record).
    void afdFields_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("field");

        const QByteArray blanks14(14, ' ');
        QTest::newRow("1: header") << 0 << 1 << 10 << QByteArray("0000000001");
        QTest::newRow("1: employer's CNPJ") << 0 << 11 << 25 << QByteArray("111222333000181");
        QTest::newRow("1: no CNO or CAEPF") << 0 << 26 << 39 << blanks14;
        QTest::newRow("1: legal name")
            << 0 << 40 << 189 << padded("Padaria Conceição São João Ltda", 150);
        QTest::newRow("1: INPI number") << 0 << 190 << 206 << QByteArray("BR512025001234-0 ");
        QTest::newRow("1: period") << 0 << 207 << 226 << QByteArray("2026-03-022026-03-03");
        QTest::newRow("1: generated") << 0 << 227 << 250 << QByteArray("2026-03-04T10:30:00-0300");
        QTest::newRow("1: layout and developer's CPF")
            << 0 << 251 << 268 << QByteArray("003252998224725   ");
        QTest::newRow("1: no clock model") << 0 << 269 << 298 << QByteArray(30, ' ');
        // The NSR is nine digits, zero-padded, followed by the record type. "0000000052" is NSR 5
        // with type 2.
        QTest::newRow("2: NSR and type") << 1 << 1 << 10 << QByteArray("0000000052");
        QTest::newRow("2: recorded") << 1 << 11 << 34 << QByteArray("2026-03-02T07:10:00-0300");
        QTest::newRow("2: responsible's CPF") << 1 << 35 << 48 << QByteArray("11144477735   ");
        QTest::newRow("2: employer's CNPJ") << 1 << 49 << 63 << QByteArray("111222333000181");
        QTest::newRow("2: no CNO or CAEPF") << 1 << 64 << 77 << blanks14;
        QTest::newRow("2: legal name")
            << 1 << 78 << 227 << padded("Padaria Conceição São João Ltda", 150);
        QTest::newRow("2: workplace")
            << 1 << 228 << 327 << padded("Rua da Aurora, 120, Recife (PE)", 100);
        QTest::newRow("5: NSR and type") << 2 << 1 << 10 << QByteArray("0000000065");
        QTest::newRow("5: recorded") << 2 << 11 << 34 << QByteArray("2026-03-02T07:20:00-0300");
        QTest::newRow("5: added, CPF") << 2 << 35 << 47 << QByteArray("I39053344705 ");
        QTest::newRow("5: name cut at 52")
            << 2 << 48 << 99 << latin1("Maria da Conceição Ramalhão de Albuquerque Vasconcel");
        // Four blanks, then the responsible person's CPF, 15 positions in all.
        QTest::newRow("5: no other id, responsible's CPF")
            << 2 << 100 << 114 << QByteArray("    11144477735");
        QTest::newRow("7: NSR and type") << 3 << 1 << 10 << QByteArray("0000000077");
        QTest::newRow("7: marked") << 3 << 11 << 34 << QByteArray("2026-03-02T08:00:00-0300");
        QTest::newRow("7: CPF") << 3 << 35 << 46 << QByteArray("39053344705 ");
        // Mark 8's recorded time 12:02:06 loses its seconds and is followed by "03" and "0", the
        // same characters that markHash's input has at that place.
        QTest::newRow("7: recorded, desktop, online")
            << 4 << 47 << 73 << QByteArray("2026-03-02T12:02:00-0300030");
        // The trailer: nine 9s, a nine-digit count for each of the record types 2 to 7, then type
        // 9. Here that is 1 of type 2, 1 of type 5 and 3 marks.
        QTest::newRow("9: counts of 2, 3, 4, 5, 6, 7") << 6 << 1 << 64
                                                       << QByteArray("999999999"
                                                                     "000000001" // 2
                                                                     "000000000" // 3
                                                                     "000000000" // 4
                                                                     "000000001" // 5
                                                                     "000000000" // 6
                                                                     "000000003" // 7
                                                                     "9");
        // 100 characters. afdReaderCatches chops exactly 102 bytes (this line plus CR LF) to
        // remove it.
        QTest::newRow("signature line")
            << 7 << 1 << 100 << padded("ASSINATURA_DIGITAL_EM_ARQUIVO_P7S", 100);
    }

    // The reader gets no chain start here, and only field positions are checked.
    void afdFields()
    {
        QFETCH(int, line);
        QFETCH(int, from);
        QFETCH(int, to);
        const AfdReader reader(Afd::build(afdInput()).bytes);
        QCOMPARE(reader.lines().size(), 8);
        QTEST(AfdReader::field(reader.lines()[line], from, to), "field");
    }

    // Only one of CNO or CAEPF may be set (afdProblems refuses both). In the AFD either one fills
    // positions 26 to 39, padded to 14. In the AEJ's record 01, CAEPF comes before CNO.
    void cnoOrCaepf_data()
    {
        QTest::addColumn<QString>("cno");
        QTest::addColumn<QString>("caepf");
        QTest::addColumn<QByteArray>("afdField");  // positions 26 to 39 of the header
        QTest::addColumn<QByteArray>("aejFields"); // fields 4 (CAEPF) and 5 (CNO) of record 01
        QTest::newRow("CNO of a building site")
            << "123456789012"
            << "" << QByteArray("123456789012  ") << QByteArray("|123456789012");
        QTest::newRow("CAEPF of a rural employer")
            << ""
            << "12345678901234" << QByteArray("12345678901234") << QByteArray("12345678901234|");
    }

    void cnoOrCaepf()
    {
        QFETCH(QString, cno);
        QFETCH(QString, caepf);
        AfdInput afd = afdInput();
        afd.employer.cno = cno;
        afd.employer.caepf = caepf;
        const QByteArray afdBytes = Afd::build(afd).bytes;
        QCOMPARE(AfdReader(afdBytes, chainedMarks()[0].hash.toLatin1()).problems(), QStringList());
        QTEST(AfdReader::field(afdBytes, 26, 39), "afdField");
        AejInput aej = aejInput();
        aej.employer = afd.employer;
        const QByteArray aejBytes = Aej::build(aej).bytes;
        QCOMPARE(AejReader(aejBytes).problems(), QStringList());
        // Splitting the whole file on '|' puts record 01's fields first, so items 3 and 4 are its
        // CAEPF and CNO fields.
        QTEST(aejBytes.split('|').mid(3, 2).join('|'), "aejFields");
    }

    void markHash_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::newRow("the very first mark") << QString();
        QTest::newRow("after another")
            << QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    }

    // The 73 characters hashed are: NSR (9), type 7 (1), marked time (24), CPF (12), recorded time
    // (24), "03" (2) and "0" (1). Both times have their seconds dropped, 08:00:31 and 08:00:59
    // each becoming 08:00:00.
    void markHash()
    {
        QFETCH(QString, previous);
        const AfdMark mark{7, at("2026-03-02T08:00:31-03:00"), EmployeeCpf,
                           at("2026-03-02T08:00:59-03:00"), QStringLiteral("not read")};
        const QByteArray start = "000000007"
                                 "7"
                                 "2026-03-02T08:00:00-0300"
                                 "39053344705 "
                                 "2026-03-02T08:00:00-0300"
                                 "03"
                                 "0";
        QCOMPARE(start.size(), 73);
        // The previous hash text is appended as is, and the digest is lower-case hex. The mark's
        // own stored hash ("not read") does not enter the hash.
        const QByteArray expected =
            QCryptographicHash::hash(start + previous.toLatin1(), QCryptographicHash::Sha256)
                .toHex();
        QCOMPARE(Afd::markHash(mark, previous).toLatin1(), expected);
    }

    // Lists the NSRs whose link fails. In brokenLinks, in.marks holds marks 7, 8 and 9, so index
    // [1] is mark 8 and [2] is mark 9.
    void brokenLinks_data()
    {
        QTest::addColumn<AfdChange>("change");
        QTest::addColumn<QVector<qint64>>("broken");
        // The marks 7, 8 and 9, chained to mark 4.
        QTest::newRow("intact") << AfdChange([](AfdInput&) {}) << QVector<qint64>();
        // Mark 8 no longer matches its stored hash. Mark 9 still chains to mark 8's stored hash,
        // so only 8 breaks.
        QTest::newRow("a mark's CPF changed after it was recorded")
            << AfdChange([](AfdInput& in) { in.marks[1].cpf = SupervisorCpf; })
            << QVector<qint64>{8};
        QTest::newRow("a mark's minute changed") << AfdChange([](AfdInput& in) {
            in.marks[2].markedAt = in.marks[2].markedAt.addSecs(60);
        }) << QVector<qint64>{9};
        // Zeros stored as mark 8's hash break 8 itself and also change the predecessor that 9 is
        // checked against.
        QTest::newRow("a stored hash replaced")
            << AfdChange([](AfdInput& in) { in.marks[1].hash = QString(64, QLatin1Char('0')); })
            << QVector<qint64>{8, 9};
        // With mark 8 gone, mark 9 is checked against mark 7's hash and fails.
        QTest::newRow("a mark removed")
            << AfdChange([](AfdInput& in) { in.marks.removeAt(1); }) << QVector<qint64>{9};
        // Mark 8 is now checked directly against mark 4's hash.
        QTest::newRow("the first mark given is not the one after the hash before")
            << AfdChange([](AfdInput& in) { in.marks.removeFirst(); }) << QVector<qint64>{8};
    }

    // Afd::build accepts a broken chain (problem stays empty). The reader must still report one
    // problem per broken link.
    void brokenLinks()
    {
        QFETCH(AfdChange, change);
        AfdInput input;
        const QVector<AfdMark> all = chainedMarks();
        input.marks = all.mid(1, 3);
        change(input);
        QTEST(Afd::brokenLinks(input.marks, all[0].hash), "broken");
        // A file of the same marks tells the same to the tests' reader.
        input.marks.prepend(all[0]);
        AfdInput whole = afdInput();
        whole.marks = input.marks;
        const LegalFile file = Afd::build(whole);
        QCOMPARE(file.problem, QString());
        QFETCH(QVector<qint64>, broken);
        QCOMPARE(AfdReader(file.bytes, all[0].hash.toLatin1()).problems().size(), broken.size());
    }

    // Each change makes Afd::build refuse with exactly this message. Indices refer to afdInput
    // after the reversal, so marks[0] is NSR 10 and marks[1] is NSR 9.
    void afdProblems_data()
    {
        QTest::addColumn<AfdChange>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("employer's CNPJ check digits")
            << AfdChange([](AfdInput& in) { in.employer.id = QStringLiteral("11222333000182"); })
            << "Os dígitos verificadores do CNPJ do empregador não conferem; confira o número.";
        // Unlike CpfCnpj::problem, the employer's id must already be bare digits.
        QTest::newRow("employer's CNPJ with its punctuation") << AfdChange([](AfdInput& in) {
            in.employer.id = QStringLiteral("11.222.333/0001-81");
        }) << "O CNPJ do empregador deve vir só com os dígitos.";
        QTest::newRow("employer's CPF short") << AfdChange([](AfdInput& in) {
            in.employer.idKind = IdKind::Cpf;
            in.employer.id = QStringLiteral("5299822472");
        }) << "O CPF do empregador deve ter 11 dígitos, e não 10.";
        QTest::newRow("CNO and CAEPF") << AfdChange([](AfdInput& in) {
            in.employer.cno = QStringLiteral("123456789012");
            in.employer.caepf = QStringLiteral("12345678901234");
        }) << "O empregador tem CNO e CAEPF; informe só um deles.";
        QTest::newRow("developer's CPF check digits")
            << AfdChange([](AfdInput& in) { in.developer.id = QStringLiteral("52998224724"); })
            << "Os dígitos verificadores do CPF do desenvolvedor não conferem; confira o número.";
        QTest::newRow("INPI number too long")
            << AfdChange([](AfdInput& in) { in.inpiNumber = QStringLiteral("BR5120250012340000"); })
            << "O número de registro do programa no INPI tem mais de 17 caracteres.";
        // Dates in messages are written as dd/MM/yyyy.
        QTest::newRow("period the wrong way round")
            << AfdChange([](AfdInput& in) { in.lastDate = QDate(2026, 3, 1); })
            << "A data final (01/03/2026) vem antes da data inicial (02/03/2026).";
        // NSR 6 is already the employee change, so uniqueness is checked across all record kinds.
        QTest::newRow("one NSR twice") << AfdChange([](AfdInput& in) { in.marks[1].nsr = 6; })
                                       << "O NSR 6 aparece em mais de um registro.";
        // marks[0] is NSR 10, outside the period. Range checks still cover records that will not
        // be written.
        QTest::newRow("NSR beyond nine digits")
            << AfdChange([](AfdInput& in) { in.marks[0].nsr = 1000000000; })
            << "O NSR 1000000000 está fora da faixa de 1 a 999999999.";
        QTest::newRow("mark without CPF")
            << AfdChange([](AfdInput& in) { in.marks[1].cpf.clear(); })
            << "A marcação de NSR 9 não tem um CPF de 11 dígitos.";
        // Only 64 lower-case hex digits are accepted as a stored hash.
        QTest::newRow("hash in upper case")
            << AfdChange([](AfdInput& in) { in.marks[1].hash = in.marks[1].hash.toUpper(); })
            << "A marcação de NSR 9 não tem o código hash gravado (64 dígitos hexadecimais "
               "minúsculos).";
        // Eleven digits or blank: NSR 3 has a blank responsible CPF and is accepted.
        QTest::newRow("responsible's CPF short")
            << AfdChange([](AfdInput& in) { in.employeeChanges[0].responsibleCpf.chop(1); })
            << "O CPF do responsável no registro de NSR 6 deve ter 11 dígitos ou ficar em branco.";
    }

    // A refused build gives its message and no bytes, so a partial file can never be written.
    void afdProblems()
    {
        QFETCH(AfdChange, change);
        AfdInput input = afdInput();
        change(input);
        const LegalFile file = Afd::build(input);
        QTEST(file.problem, "problem");
        QVERIFY(file.bytes.isEmpty());
    }

    // The registered name has the INPI number without its dash. Without one, zeros fill that
    // place. An employer's CPF goes in as its 11 digits.
    void afdFileName_data()
    {
        QTest::addColumn<QString>("inpi");
        QTest::addColumn<QString>("employerId");
        QTest::addColumn<QString>("name");
        QTest::newRow("registered") << InpiNumber << "11222333000181"
                                    << "AFDBR512025001234011222333000181REP_P.txt";
        QTest::newRow("not registered") << ""
                                        << "11222333000181"
                                        << "AFD0000000000000000011222333000181REP_P.txt";
        QTest::newRow("employer with a CPF") << ""
                                             << "52998224725"
                                             << "AFD0000000000000000052998224725REP_P.txt";
    }

    void afdFileName()
    {
        QFETCH(QString, inpi);
        QFETCH(QString, employerId);
        QTEST(Afd::fileName(inpi, employerId), "name");
    }

    // The tests' reader is what the files are judged by: it must see each fault.
    void afdReaderCatches_data()
    {
        QTest::addColumn<BytesChange>("change");
        QTest::addColumn<QString>("seen");
        QTest::newRow("a letter of the name")
            << BytesChange([](QByteArray& bytes) { bytes.replace("Padaria", "Padarla"); })
            << "line 1: CRC";
        QTest::newRow("a line ended by LF alone")
            << BytesChange([](QByteArray& bytes) { bytes.replace(bytes.indexOf("\r\n"), 2, "\n"); })
            << "line 1: ends with LF alone";
        QTest::newRow("a blank line") << BytesChange([](QByteArray& bytes) {
            bytes.insert(bytes.indexOf("\r\n") + 2, "\r\n");
        }) << "line 2: blank line";
        // Splitting on '\n' keeps each '\r' with its line, so the swap moves whole records with
        // their endings.
        QTest::newRow("two records swapped") << BytesChange([](QByteArray& bytes) {
            QList<QByteArray> lines = bytes.split('\n');
            lines.swapItemsAt(1, 2);
            bytes = lines.join('\n');
        }) << "line 3: NSR 5 not after 6";
        // Changes the last trailer count (type 7) from 3 to 4.
        QTest::newRow("a trailer count") << BytesChange([](QByteArray& bytes) {
            bytes.replace("0000000039\r\n", "0000000049\r\n");
        }) << "trailer count of records 7";
        // Mark 8's minute changes, so its hash no longer chains.
        QTest::newRow("a mark's minute") << BytesChange([](QByteArray& bytes) {
            bytes.replace("0000000087"
                          "2026-03-02T12:02",
                          "0000000087"
                          "2026-03-02T12:03");
        }) << "line 5: hash does not chain";
        // Seconds other than 00 make the date-time at position 11 malformed.
        QTest::newRow("a mark's seconds kept") << BytesChange([](QByteArray& bytes) {
            bytes.replace("0000000097"
                          "2026-03-03T08:01:00",
                          "0000000097"
                          "2026-03-03T08:01:07");
        }) << "line 6: date-time at 11";
        // Only the employee record has this text. ç and ã take two bytes each in UTF-8, making the
        // record two bytes longer than its length.
        QTest::newRow("a name in UTF-8") << BytesChange([](QByteArray& bytes) {
            bytes.replace("Concei\xE7\xE3o Ramalh", "Concei\xC3\xA7\xC3\xA3o Ramalh");
        }) << "line 3: record 5 length 120";
        QTest::newRow("no signature line")
            << BytesChange([](QByteArray& bytes) { bytes.chop(102); }) << "not the signature line";
    }

    // The untouched file is checked first, so the problem found comes from the change alone.
    void afdReaderCatches()
    {
        QFETCH(BytesChange, change);
        QFETCH(QString, seen);
        QByteArray bytes = Afd::build(afdInput()).bytes;
        QCOMPARE(AfdReader(bytes, chainedMarks()[0].hash.toLatin1()).problems(), QStringList());
        change(bytes);
        const QStringList problems = AfdReader(bytes, chainedMarks()[0].hash.toLatin1()).problems();
        QVERIFY2(problems.join(u'\n').contains(seen), qPrintable(problems.join(u'\n')));
    }

    // The whole AEJ, compared line by line and byte for byte. Records are ordered by type; records
    // 05 are sorted by employee and then by time, and records 07 by employee and then by date. The
    // 08:00:12 entry appears as 08:00:00. D marks leave the pair field empty. The trailer counts
    // records 01 to 08 as 1, 1, 2, 3, 8, 0, 3, 1.
    void aejBytes()
    {
        const LegalFile file = Aej::build(aejInput());
        QCOMPARE(file.problem, QString());
        QCOMPARE(file.fileName, QStringLiteral("AEJ112223330001812026030220260303.txt"));
        const QByteArray corrected = latin1("Saída corrigida: marcou na volta do almoço");
        const QVector<QByteArray> expected{
            "01|1|11222333000181|||2026-03-02|2026-03-03|2026-03-04T10:30:00-0300|001",
            "02|1|3|BR512025001234-0",
            latin1("03|1|39053344705|Maria da Conceição Ramalhão"),
            latin1("03|2|11144477735|José Antônio"),
            "04|COM|480|0800|1200|1300|1700",
            "04|SAB|240|0800|1200",
            "04|NOITE|420|2200|0500",
            "05|1|2026-03-02T08:00:00-0300|1|E|1|O|COM|",
            "05|1|2026-03-02T12:00:00-0300|1|S|1|I||" + corrected,
            "05|1|2026-03-02T12:07:00-0300|1|D||O||" + corrected,
            "05|1|2026-03-02T13:00:00-0300|1|E|2|I||Esqueceu de marcar / autorizado pelo "
            "supervisor",
            "05|1|2026-03-02T17:00:00-0300|1|S|2|O||",
            latin1("05|1|2026-03-02T17:01:00-0300|1|D||O||Marcação em duplicidade"),
            "05|2|2026-03-03T08:00:00-0300|1|E|1|O|COM|",
            "05|2|2026-03-03T12:00:00-0300|1|S|1|O||",
            "07|1|3|2026-03-02|30|1",
            "07|2|2|2026-03-02||",
            "07|2|3|2026-03-03|240|2",
            "08|Ponto|1.0.0|2|52998224725|Ana Desenvolvedora|ana@example.com",
            "99|1|1|2|3|8|0|3|1",
            padded("ASSINATURA_DIGITAL_EM_ARQUIVO_P7S", 100)};
        const AejReader reader(file.bytes);
        QCOMPARE(reader.problems(), QStringList());
        QCOMPARE(reader.lines(), expected);
        // Checks the CR LF endings too, which reader.lines() does not show.
        QCOMPARE(file.bytes, joinedLines(expected));
    }

    // Indices refer to aejInput: marks[6] is the doubled punch, [4] the included entry, [0]
    // employee 2's exit, [3] the 08:00 entry. employees[1] is employee 1, schedules[1] is SAB and
    // days[1] is employee 1's +30 movement.
    void aejProblems_data()
    {
        QTest::addColumn<AejChange>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("disregarded without a reason")
            << AejChange([](AejInput& in) { in.marks[6].reason.clear(); })
            << "A marcação de 02/03/2026 às 17:01 do funcionário 1 foi desconsiderada ou incluída "
               "e precisa de um motivo.";
        // Whitespace-only text counts as no reason.
        QTest::newRow("included with a blank reason")
            << AejChange([](AejInput& in) { in.marks[4].reason = QStringLiteral(" \t"); })
            << "A marcação de 02/03/2026 às 13:00 do funcionário 1 foi desconsiderada ou incluída "
               "e precisa de um motivo.";
        QTest::newRow("mark of an employee not in the file")
            << AejChange([](AejInput& in) { in.marks[0].employeeId = 3; })
            << "A marcação de 03/03/2026 às 12:00 do funcionário 3 é de um funcionário que não "
               "está no arquivo.";
        QTest::newRow("schedule not in the file")
            << AejChange([](AejInput& in) { in.marks[3].scheduleCode = QStringLiteral("ADM"); })
            << "A marcação de 02/03/2026 às 08:00 do funcionário 1 cita o horário ADM, que não "
               "está no arquivo.";
        // An entry whose pair sequence is 0 is refused. D marks, which have sequence 0, are
        // accepted.
        QTest::newRow("entry without its pair")
            << AejChange([](AejInput& in) { in.marks[3].pairSequence = 0; })
            << "A marcação de 02/03/2026 às 08:00 do funcionário 1 não diz a qual par de entrada "
               "e saída pertence.";
        QTest::newRow("employee's CPF with dots") << AejChange([](AejInput& in) {
            in.employees[1].cpf = QStringLiteral("390.533.447-05");
        }) << "O funcionário 1 não tem um CPF de 11 dígitos.";
        QTest::newRow("one id for two employees")
            << AejChange([](AejInput& in) { in.employees[0].id = 1; })
            << "O código 1 não identifica um só funcionário.";
        QTest::newRow("schedule without pairs")
            << AejChange([](AejInput& in) { in.schedules[1].pairs.clear(); })
            << "O horário SAB não tem nenhum par de entrada e saída.";
        // A bank movement of zero minutes is refused. The absence in days[2] also has 0 and is
        // accepted.
        QTest::newRow("bank movement of no minutes")
            << AejChange([](AejInput& in) { in.days[1].bankMinutes = 0; })
            << "O movimento de banco de horas de 02/03/2026 do funcionário 1 não tem minutos.";
        QTest::newRow("absence of an employee not in the file")
            << AejChange([](AejInput& in) { in.days[2].employeeId = 9; })
            << "Uma ausência ou movimento de banco de horas é de um funcionário que não está no "
               "arquivo (9).";
        QTest::newRow("developer's CNPJ check digits") << AejChange([](AejInput& in) {
            in.program.developer = {IdKind::Cnpj, QStringLiteral("11444777000162"), {}, {}};
        }) << "Os dígitos verificadores do CNPJ do desenvolvedor não conferem; confira o número.";
    }

    void aejProblems()
    {
        QFETCH(AejChange, change);
        AejInput input = aejInput();
        change(input);
        const LegalFile file = Aej::build(input);
        QTEST(file.problem, "problem");
        QVERIFY(file.bytes.isEmpty());
    }

    // Each row alters a valid AEJ; the reader's problems must contain the given text.
    void aejReaderCatches_data()
    {
        QTest::addColumn<BytesChange>("change");
        QTest::addColumn<QString>("seen");
        QTest::newRow("a count of marks") << BytesChange([](QByteArray& bytes) {
            bytes.replace("99|1|1|2|3|8|", "99|1|1|2|3|7|");
        }) << "count of records 05: 7, counted 8";
        // Record 08 normally has 7 fields; a trailing '|' adds an 8th.
        QTest::newRow("a separator after the last field") << BytesChange([](QByteArray& bytes) {
            bytes.replace("ana@example.com\r\n", "ana@example.com|\r\n");
        }) << "line 19: 8 fields";
        QTest::newRow("a disregarded mark without its reason")
            << BytesChange([](QByteArray& bytes) {
                   bytes.replace(latin1("|D||O||Marcação em duplicidade"), "|D||O||");
               })
            << "line 13: reason present only for D and I";
        QTest::newRow("a mark of an employee not listed") << BytesChange([](QByteArray& bytes) {
            bytes.replace("05|2|2026-03-03T08:00", "05|3|2026-03-03T08:00");
        }) << "line 14: employee not in a 03";
        QTest::newRow("a schedule's duration")
            << BytesChange([](QByteArray& bytes) { bytes.replace("04|SAB|240|", "04|SAB|241|"); })
            << "line 6: duration 241, pairs sum 240";
        // Indices 3 and 4 are the two records 03, so employee 2 would come before employee 1.
        QTest::newRow("records out of order") << BytesChange([](QByteArray& bytes) {
            QList<QByteArray> lines = bytes.split('\n');
            lines.swapItemsAt(3, 4);
            bytes = lines.join('\n');
        }) << "line 5: record out of order";
        QTest::newRow("a line ended by LF alone")
            << BytesChange([](QByteArray& bytes) { bytes.replace("|001\r\n", "|001\n"); })
            << "line 1: ends with LF alone";
    }

    // Unlike afdReaderCatches, this does not check the untouched bytes first; aejBytes already
    // checks them.
    void aejReaderCatches()
    {
        QFETCH(BytesChange, change);
        QFETCH(QString, seen);
        QByteArray bytes = Aej::build(aejInput()).bytes;
        change(bytes);
        const QStringList problems = AejReader(bytes).problems();
        QVERIFY2(problems.join(u'\n').contains(seen), qPrintable(problems.join(u'\n')));
    }

    // An empty "making" list means no PKCS#12 file is made, and the PEM cert.pem itself is offered
    // as the certificate. In "problem", %1 stands for the path.
    void signature_data()
    {
        QTest::addColumn<QStringList>("making"); // how the certificate is made; empty: not one
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem"); // %1: the certificate's path
        const QString password = QStringLiteral("Senha#2026");
        const QStringList common{"pkcs12", "-export", "-inkey", "key.pem", "-in", "cert.pem"};
        QTest::newRow("certificate of today's tools")
            << (common + QStringList{"-passout", "pass:" + password}) << password << "";
        QTest::newRow("certificate of older tools (RC2)")
            << (common + QStringList{"-legacy", "-passout", "pass:" + password}) << password << "";
        QTest::newRow("certificate without a password")
            << (common + QStringList{"-passout", "pass:"}) << ""
            << "";
        QTest::newRow("wrong password")
            << (common + QStringList{"-passout", "pass:" + password}) << password.toLower()
            << "A senha do certificado %1 não confere.";
        QTest::newRow("not a PKCS#12 file")
            << QStringList() << password
            << "O arquivo %1 não é um certificado PKCS#12 (.pfx ou .p12).";
    }

    // Each row signs its own copy of the AFD, named with the row number, inside the shared
    // directory.
    void signature()
    {
        QFETCH(QStringList, making);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        const int number = ++m_files;
        QString certificate = path(QStringLiteral("cert.pem"));
        if (!making.isEmpty()) {
            certificate = path(QStringLiteral("certificate%1.pfx").arg(number));
            QCOMPARE(openssl(making + QStringList{"-out", certificate}), 0);
        }
        const LegalFile afd = Afd::build(afdInput());
        const QString file = path(QStringLiteral("%1-%2").arg(number).arg(afd.fileName));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(afd.bytes);
        out.close();

        // An empty result means success. On refusal the message names the certificate path.
        QCOMPARE(CmsSignature::signFile(file, certificate, password),
                 problem.isEmpty() ? problem : problem.arg(certificate));
        const QString p7s = file + QStringLiteral(".p7s");
        // A refusal must leave no .p7s behind.
        if (!problem.isEmpty()) {
            QVERIFY(!QFile::exists(p7s));
            return;
        }
        // -binary compares the bytes exactly, CR LF included. -noverify skips the certificate
        // chain, since it is self-signed. -content supplies the data the signature leaves out.
        const QStringList verify{
            "cms",     "-verify", "-binary",  "-noverify",
            "-inform", "DER",     "-content", file,
            "-in",     p7s,       "-out",     path(QStringLiteral("verified%1").arg(number))};
        QCOMPARE(openssl(verify), 0);
        QByteArray printed;
        QCOMPARE(openssl({"cms", "-cmsout", "-print", "-inform", "DER", "-in", p7s}, &printed), 0);
        // The content is absent from the signature, so it is detached from the file.
        QVERIFY(printed.contains("eContent: <ABSENT>")); // detached
        // The digest algorithm printed must be SHA-256.
        QVERIFY(QRegularExpression(QStringLiteral("digestAlgorithm:\\s+algorithm: sha256 \\("))
                    .match(QString::fromLatin1(printed))
                    .hasMatch());

        // Byte 100 is position 101, inside the header's legal name (40 to 189). After this
        // one-byte change, verification must fail.
        QVERIFY(out.open(QIODevice::ReadWrite));
        out.seek(100);
        out.write("X"); // a letter of the legal name
        out.close();
        QVERIFY(openssl(verify) != 0);
    }
};

// Creates the QCoreApplication before qExec runs the slots, so the Qt objects the tests use, such
// as QProcess, exist inside an application.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestLegal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_legal.moc"
