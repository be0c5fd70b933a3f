// The receipts' and the monthly timesheet's pages without a server: how marks are treated
// from the journal's events, page headers and counts, and the PDFs read back (pdftotext).
#include "reports/DocumentText.h"
#include "reports/Espelho.h"
#include "reports/Receipt.h"
#include "reports/ReportPainter.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate D1(2026, 3, 2);

MarkEvent markEvent(const char* kind, int id, const QDate& date, const char* time,
                    const char* reason = "", const QDate& before = {}, const char* timeBefore = "")
{
    return {0,
            0,
            QString::fromLatin1(kind),
            date,
            QString::fromLatin1(time),
            id,
            before,
            QString::fromLatin1(timeBefore),
            QString::fromUtf8(reason)};
}

QStringList described(const QVector<EspelhoMark>& marks)
{
    static const char* const Kinds[] = {"O", "I", "D", "A"};
    QStringList list;
    for (const EspelhoMark& mark : marks)
        list << QStringLiteral("%1 %2 %3 %4")
                    .arg(mark.date.day())
                    .arg(mark.time.left(5), QLatin1String(Kinds[mark.kind]), mark.reason)
                    .trimmed();
    return list;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

EmployerRecord employer()
{
    return {true,
            1,
            QStringLiteral("11222333000181"),
            {},
            {},
            QStringLiteral("Padaria e Confeitaria São José Ltda"),
            QStringLiteral("Avenida Marechal Deodoro da Fonseca, 1234, Centro, São José dos "
                           "Campos/SP"),
            QStringLiteral("BR512026000123")};
}

PunchReceipt receipt(qint64 nsr, const char* time)
{
    return {nsr,
            D1,
            QString::fromLatin1(time),
            QStringLiteral("52998224725"),
            QStringLiteral("Maria Aparecida dos Santos Conceição"),
            QString(64, QLatin1Char('a')).replace(32, 32, QString(32, QLatin1Char('f'))),
            {}};
}

} // namespace

class TestDocumentPages : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cpf") << DocumentText::cpf("52998224725") << "529.982.247-25";
        QTest::newRow("cnpj") << DocumentText::cnpj("11222333000181") << "11.222.333/0001-81";
        QTest::newRow("not digits kept") << DocumentText::cpf("5299822472") << "5299822472";
        QTest::newRow("employer by cpf")
            << DocumentText::employerId(2, "52998224725") << "CPF 529.982.247-25";
        QTest::newRow("hours") << DocumentText::hoursMinutes(8 * 3600 + 59) << "8:00";
        QTest::newRow("negative") << DocumentText::hoursMinutes(-75 * 60) << "-1:15";
        QTest::newRow("under a minute below zero") << DocumentText::hoursMinutes(-59) << "0:00";
        QTest::newRow("past 24 hours") << DocumentText::hoursMinutes(176 * 3600) << "176:00";
        QTest::newRow("wrapped between words")
            << DocumentText::wrapped("Rua das Flores 120 Centro", 12).join(u'|')
            << "Rua das|Flores 120|Centro";
        QTest::newRow("long word cut")
            << DocumentText::wrapped("abcdefghij xy", 4).join(u'|') << "abcd|efgh|ij|xy";
    }
    void formats()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // From the journal's events (in its order) and the marks that stand now.
    void treatsMarks_data()
    {
        QTest::addColumn<QVector<MarkEvent>>("events");
        QTest::addColumn<QVector<StandingMark>>("standing");
        QTest::addColumn<QStringList>("originals");
        QTest::addColumn<QStringList>("treated");
        const QDate D2 = D1.addDays(1);
        QTest::newRow("original stands")
            << QVector<MarkEvent>{markEvent("marcacao_original", 1, D1, "08:00:12")}
            << QVector<StandingMark>{{1, D1, "08:00:12"}} << QStringList{"2 08:00 O"}
            << QStringList{"2 08:00 O"};
        QTest::newRow("original moved: set aside, new time included")
            << QVector<MarkEvent>{markEvent("marcacao_original", 1, D1, "08:00:00"),
                                  markEvent("marcacao_alterada", 1, D1, "08:10:00", "Relógio", D1,
                                            "08:00:00")}
            << QVector<StandingMark>{{1, D1, "08:10:00"}} << QStringList{"2 08:00 O"}
            << QStringList{"2 08:00 D Relógio", "2 08:10 I Relógio"};
        QTest::newRow("moved twice: the original set aside once")
            << QVector<MarkEvent>{markEvent("marcacao_original", 1, D1, "08:00:00"),
                                  markEvent("marcacao_alterada", 1, D1, "08:10:00", "a", D1,
                                            "08:00:00"),
                                  markEvent("marcacao_alterada", 1, D1, "08:05:00", "b", D1,
                                            "08:10:00")}
            << QVector<StandingMark>{{1, D1, "08:05:00"}} << QStringList{"2 08:00 O"}
            << QStringList{"2 08:00 D a", "2 08:05 I b"};
        QTest::newRow("another column changed")
            << QVector<MarkEvent>{markEvent("marcacao_original", 1, D1, "08:00:00"),
                                  markEvent("marcacao_alterada", 1, D1, "08:00:00", "nome", D1,
                                            "08:00:00")}
            << QVector<StandingMark>{{1, D1, "08:00:00"}} << QStringList{"2 08:00 O"}
            << QStringList{"2 08:00 O"};
        QTest::newRow("original removed")
            << QVector<MarkEvent>{markEvent("marcacao_original", 1, D1, "12:00:00"),
                                  markEvent("marcacao_excluida", 1, D1, "12:00:00", "Em dobro")}
            << QVector<StandingMark>{} << QStringList{"2 12:00 O"}
            << QStringList{"2 12:00 D Em dobro"};
        QTest::newRow("included") << QVector<MarkEvent>{markEvent("marcacao_incluida", 2, D1,
                                                                  "13:00:00", "Esqueceu")}
                                  << QVector<StandingMark>{{2, D1, "13:00:00"}} << QStringList{}
                                  << QStringList{"2 13:00 I Esqueceu"};
        QTest::newRow("included, then removed: nothing")
            << QVector<MarkEvent>{markEvent("marcacao_incluida", 2, D1, "13:00:00", "x"),
                                  markEvent("marcacao_excluida", 2, D1, "13:00:00", "y")}
            << QVector<StandingMark>{} << QStringList{} << QStringList{};
        QTest::newRow("before the journal")
            << QVector<MarkEvent>{} << QVector<StandingMark>{{9, D1, "07:00:00"}} << QStringList{}
            << QStringList{"2 07:00 A"};
        QTest::newRow("changed after being recorded before the journal")
            << QVector<MarkEvent>{markEvent("marcacao_alterada", 9, D1, "07:30:00", "z", D1,
                                            "07:00:00")}
            << QVector<StandingMark>{{9, D1, "07:30:00"}} << QStringList{}
            << QStringList{"2 07:00 D z", "2 07:30 I z"};
        QTest::newRow("moved out of the period")
            << QVector<MarkEvent>{markEvent("marcacao_original", 1, D1, "22:00:00"),
                                  markEvent("marcacao_alterada", 1, D2, "22:00:00", "Dia errado",
                                            D1, "22:00:00")}
            << QVector<StandingMark>{} << QStringList{"2 22:00 O"}
            << QStringList{"2 22:00 D Dia errado"};
    }
    void treatsMarks()
    {
        QFETCH(QVector<MarkEvent>, events);
        QFETCH(QVector<StandingMark>, standing);
        QFETCH(QStringList, originals);
        QFETCH(QStringList, treated);
        const EspelhoMarks marks = Espelho::treat(events, standing, D1, D1);
        QCOMPARE(described(marks.originals), originals);
        QCOMPARE(described(marks.treated), treated);
    }

    // A month long enough for several pages and a short one, in one document: every page
    // headed, counted per employee, signatures and the journal's end on each one's last page.
    void espelhoPages()
    {
        EspelhoInput input;
        input.employer = employer();
        input.first = QDate(2026, 3, 1);
        input.last = QDate(2026, 3, 31);
        input.issued = QDate(2026, 4, 1);
        input.journalSeq = 4711;
        input.journalHash = QString(64, QLatin1Char('c'));
        EspelhoEmployee maria{
            7, "Maria Conceição", {"52998224725", {2020, 3, 2}, "Padeira"}, {}, {}, {}};
        maria.schedule << "Comercial (COM), desde 02/03/2020: seg 08:00-12:00 e 13:00-17:48";
        for (QDate day = input.first; day <= input.last; day = day.addDays(1)) {
            ApuracaoDay numbers;
            numbers.date = day;
            numbers.kind = DayKind::Normal;
            numbers.workedReduced = 8 * 3600;
            maria.apuracao.days << numbers;
            for (const char* time : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                maria.marks.originals << EspelhoMark{day, time, EspelhoMark::Original, {}, 1};
            maria.marks.treated << EspelhoMark{day, "08:00:00", EspelhoMark::Desconsiderada,
                                               "Relógio adiantado", 0}
                                << EspelhoMark{day, "07:55:00", EspelhoMark::Incluida,
                                               "Relógio adiantado", 0};
        }
        maria.apuracao.totals.workedReduced = 31 * 8 * 3600;
        EspelhoEmployee joao{8, "João Pedro", {}, {}, {}, {}};
        joao.apuracao.days << ApuracaoDay{};
        joao.apuracao.days[0].date = input.first;
        input.employees = {maria, joao};

        const QVector<ReportPage> pages = Espelho::prepare(input);
        QVERIFY(pages.size() >= 3);
        const int mariaPages = static_cast<int>(pages.size()) - 1;
        for (int i = 0; i < pages.size(); ++i) {
            const ReportPage& page = pages[i];
            const bool isMaria = i < mariaPages;
            const int number = isMaria ? i + 1 : 1, total = isMaria ? mariaPages : 1;
            QCOMPARE(page.count("EspelhoPage"), 1);
            QCOMPARE(page.find("EspelhoPage")->text,
                     QStringLiteral("Página %1 de %2").arg(number).arg(total));
            QVERIFY(page.find("EspelhoEmployee")
                        ->text.startsWith(QStringLiteral("Trabalhador: ") +
                                          (isMaria ? "Maria Conceição" : "João Pedro")));
            QVERIFY(page.find("EspelhoTitle")->text.contains("de 01/03/2026 a 31/03/2026"));
            QVERIFY(page.count("EspelhoColumns") > 0);
            const bool last = number == total;
            QCOMPARE(page.count("EspelhoSignature"), last ? 2 : 0);
            QCOMPARE(page.count("JournalEnd"), last ? 1 : 0);
            for (const ReportItem& item : page.items)
                if (item.name != u"JournalEnd")
                    QVERIFY2(item.rect.bottom() <=
                                 ReportLayout::PageSize.height() - ReportLayout::Margin,
                             qPrintable(item.name + ": " + item.text));
        }
        QCOMPARE(pages[0].count("EspelhoSchedule"), 1);
        QCOMPARE(pages[1].count("EspelhoSchedule"), 0);
        QCOMPARE(pages[mariaPages].find("EspelhoSchedule")->text,
                 QStringLiteral("Horário contratual: não atribuído no período"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("espelho.pdf");
        QVERIFY(ReportPainter::writePdf(pdf, pages, Espelho::Title));
        const QStringList printed = run("pdftotext", {"-layout", pdf, "-"}).split(u'\f');
        QCOMPARE(printed.size() - 1, pages.size()); // a form feed after every page
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(printed[i].contains(pages[i].find("EspelhoPage")->text),
                     qPrintable(printed[i]));
            QVERIFY(printed[i].contains("Espelho de Ponto do período de 01/03/2026 a 31/03/2026"));
            QVERIFY(printed[i].contains("CNPJ 11.222.333/0001-81"));
        }
        QVERIFY(printed[0].contains("CPF: 529.982.247-25"));
        QVERIFY(printed[0].contains("Motivo: 07:55 incluída: Relógio adiantado"));
        QVERIFY(printed[0].contains("08:00 (D)"));
        QVERIFY(printed[mariaPages - 1].contains("Totais do período"));
        QVERIFY(printed[mariaPages - 1].contains("248:00"));
        QVERIFY(printed[mariaPages - 1].contains("último seq 4711"));
        QVERIFY(printed[mariaPages].contains("CPF: não informado"));
    }

    // One page per receipt, 80 mm wide, each with every field.
    void receiptPages()
    {
        const QVector<PunchReceipt> receipts{receipt(7, "08:00:40"), receipt(8, "12:01:00"),
                                             receipt(9, "13:00:00")};
        const QVector<ReportPage> pages = Receipt::pages(receipts, employer());
        QCOMPARE(pages.size(), 3);
        for (const ReportPage& page : pages) {
            for (const ReportItem& item : page.items) {
                QVERIFY(item.rect.bottom() <= Receipt::PageSize.height());
                if (item.name == u"ReceiptValue")
                    QVERIFY2(item.text.size() <= 40, qPrintable(item.text));
            }
        }
        QCOMPARE(Receipt::fileName(receipts.mid(0, 1)),
                 QStringLiteral("comprovante-000000007.pdf"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("comprovantes.pdf");
        QVERIFY(ReportPainter::writePdf(pdf, pages, Receipt::Title, Receipt::pageLayout()));
        const QStringList printed = run("pdftotext", {"-layout", pdf, "-"}).split(u'\f');
        QCOMPARE(printed.size() - 1, 3);
        const char* const times[] = {"02/03/2026 08:00", "02/03/2026 12:01", "02/03/2026 13:00"};
        for (int i = 0; i < 3; ++i) {
            const QString page = printed[i].simplified();
            for (const QString& expected :
                 {QStringLiteral("Comprovante de Registro de Ponto do Trabalhador"),
                  QStringLiteral("NSR %1").arg(receipts[i].nsr, 9, 10, QLatin1Char('0')),
                  QStringLiteral("Empregador Padaria e Confeitaria São José Ltda"),
                  QStringLiteral("CNPJ do empregador 11.222.333/0001-81"),
                  QStringLiteral("Local de trabalho Avenida Marechal"),
                  QStringLiteral("Trabalhador Maria Aparecida dos Santos Conceição"),
                  QStringLiteral("CPF do trabalhador 529.982.247-25"),
                  QStringLiteral("Data e hora da marcação ") + times[i],
                  QStringLiteral("Registro do programa no INPI BR512026000123"),
                  QStringLiteral("Código hash (SHA-256) ") + QString(32, QLatin1Char('a')) + u' ' +
                      QString(32, QLatin1Char('f'))})
                QVERIFY2(page.contains(expected), qPrintable(expected + " in " + page));
        }
        const QString info = run("pdfinfo", {pdf});
        QVERIFY2(info.contains("Page size:       227 x 425 pts"), qPrintable(info)); // 80 x 150 mm
    }

    // A registry without the employer's row still gives a receipt that says what is missing;
    // the employer's CNO shows when it has one.
    void receiptWithoutEmployer()
    {
        const auto fields = Receipt::fields(receipt(1, "08:00:00"), EmployerRecord{});
        QStringList missing;
        for (const auto& [label, value] : fields)
            if (value == u"não informado")
                missing << label;
        QCOMPARE(missing, (QStringList{"Empregador", "CNPJ do empregador", "Local de trabalho",
                                       "Registro do programa no INPI"}));

        EmployerRecord withCno = employer();
        withCno.cno = "123456789012";
        QStringList labels;
        for (const auto& [label, value] : Receipt::fields(receipt(1, "08:00:00"), withCno))
            labels << label + u'=' + value;
        QVERIFY(labels.contains("CNO=123456789012"));
        QVERIFY(!labels.join(u' ').contains("CAEPF"));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestDocumentPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentpages.moc"
