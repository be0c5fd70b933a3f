// Exceptions that reach an event handler's end: a database or user condition is told in a box
// and the program goes on; a fault of the program is written to standard error, told once, and
// ends it with a failure status. Each case runs in a process of its own (ponto-faulty).
#include "tests/TestSupport.h"

#include <QProcess>

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void exceptionInAHandler_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("told");        // a part of the one box's text
        QTest::addColumn<QStringList>("written"); // parts of standard error
        const QString internal = "O programa encontrou um erro interno e será fechado.";
        QTest::newRow("database error")
            << "database" << true << "A conexão com o servidor do banco de dados caiu"
            << QStringList{};
        QTest::newRow("logic error")
            << "logic" << false << internal << QStringList{"statement has no placeholder :senha"};
        QTest::newRow("exception of no known type")
            << "unknown" << false << internal << QStringList{"erro interno"};
        QTest::newRow("logic error in a guarded handler")
            << "guarded-logic" << false << internal
            << QStringList{"result read with no current row"};
        QTest::newRow("a second fault while the box is open")
            << "two-faults" << false << internal
            << QStringList{"statement has no placeholder :senha", "second fault"};
    }

    void exceptionInAHandler()
    {
        QFETCH(QString, kind);
        QFETCH(bool, goesOn);
        QFETCH(QString, told);
        QFETCH(QStringList, written);
        QProcess program;
        program.start(QCoreApplication::applicationDirPath() + "/ponto-faulty", {kind});
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(goesOn ? program.exitCode() == 0 : program.exitCode() != 0, qPrintable(err));
        QCOMPARE(out.contains("went on"), goesOn);

        QStringList boxes;
        for (const QString& line : out.split('\n'))
            if (line.startsWith("box|"))
                boxes << line;
        QCOMPARE(boxes.size(), 1);
        const QStringList box = boxes[0].split('|');
        QCOMPARE(box.value(1).toInt(), int(QMessageBox::Critical));
        QCOMPARE(box.value(2), QString("Ponto"));
        QVERIFY2(box.value(3).startsWith(told), qPrintable(box.value(3)));
        for (const QString& part : written)
            QVERIFY2(err.contains(part), qPrintable(err));
        if (goesOn)
            QVERIFY2(!err.contains("erro interno"), qPrintable(err));
    }
};

PONTO_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
