// Admin.ini is read like a Windows profile file.
#include "db/ProfileFile.h"
#include "db/UDm.h"
#include "tests/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void settings_data()
    {
        // Each row gives raw file bytes and what the LOCAL section yields. A value that is missing
        // or unreadable gives port 0 and empty strings.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");

        QTest::newRow("plain") << QByteArray("[LOCAL]\nPORTA=3307\nSERVIDOR=db1\nBANCO=ponto\n")
                               << 3307 << "db1"
                               << "ponto";
        QTest::newRow("empty file") << QByteArray() << 0 << ""
                                    << "";
        QTest::newRow("no section") << QByteArray("PORTA=3307\nSERVIDOR=db1\n") << 0 << ""
                                    << "";
        QTest::newRow("other section") << QByteArray("[REMOTO]\nSERVIDOR=db1\n") << 0 << ""
                                       << "";
        // Section and key names match whatever their case.
        QTest::newRow("names in other case")
            << QByteArray("[local]\nporta=10\nservidor=db1\nBanco=x\n") << 10 << "db1"
            << "x";
        // Blanks around the section name, the key and the value are trimmed.
        QTest::newRow("blanks around")
            << QByteArray("[ LOCAL ]\n  SERVIDOR  =   db1   \n") << 0 << "db1"
            << "";
        // One pair of matching quotes is removed, so ""x"" keeps its inner pair and gives "x".
        QTest::newRow("quotes dropped once")
            << QByteArray("[LOCAL]\nSERVIDOR=\"db1\"\nBANCO=\"\"x\"\"\n") << 0 << "db1"
            << "\"x\"";
        QTest::newRow("single quotes") << QByteArray("[LOCAL]\nSERVIDOR='db 1'\n") << 0 << "db 1"
                                       << "";
        QTest::newRow("unbalanced quote kept")
            << QByteArray("[LOCAL]\nSERVIDOR=\"db1\n") << 0 << "\"db1"
            << "";
        // The prefixes 0x, 0X and $ all read the value as hexadecimal, each giving the 3306 shown.
        QTest::newRow("hex 0x") << QByteArray("[LOCAL]\nPORTA=0x0CEA\n") << 3306 << ""
                                << "";
        QTest::newRow("hex 0X") << QByteArray("[LOCAL]\nPORTA=0X0cea\n") << 3306 << ""
                                << "";
        QTest::newRow("hex dollar") << QByteArray("[LOCAL]\nPORTA=$CEA\n") << 3306 << ""
                                    << "";
        // A word, an empty value, digits followed by letters, or a number too big all give the
        // default 0, while a negative number is kept.
        QTest::newRow("word") << QByteArray("[LOCAL]\nPORTA=porta\n") << 0 << ""
                              << "";
        QTest::newRow("empty port") << QByteArray("[LOCAL]\nPORTA=\n") << 0 << ""
                                    << "";
        QTest::newRow("digits then word") << QByteArray("[LOCAL]\nPORTA=33o6\n") << 0 << ""
                                          << "";
        QTest::newRow("too big") << QByteArray("[LOCAL]\nPORTA=99999999999\n") << 0 << ""
                                 << "";
        QTest::newRow("negative") << QByteArray("[LOCAL]\nPORTA=-5\n") << -5 << ""
                                  << "";
        QTest::newRow("CRLF lines")
            << QByteArray("[LOCAL]\r\nSERVIDOR=db1\r\nPORTA=1\r\n") << 1 << "db1"
            << "";
        QTest::newRow("no trailing newline") << QByteArray("[LOCAL]\nSERVIDOR=db1") << 0 << "db1"
                                             << "";
        // For a repeated key or a repeated [LOCAL], only the first is read. A key under a later
        // section is not part of LOCAL.
        QTest::newRow("duplicate key: first wins")
            << QByteArray("[LOCAL]\nSERVIDOR=a\nSERVIDOR=b\n") << 0 << "a"
            << "";
        QTest::newRow("duplicate section: first wins")
            << QByteArray("[LOCAL]\nSERVIDOR=a\n[LOCAL]\nSERVIDOR=b\nBANCO=c\n") << 0 << "a"
            << "";
        QTest::newRow("key after other section")
            << QByteArray("[LOCAL]\nPORTA=1\n[X]\nSERVIDOR=b\n") << 1 << ""
            << "";
        // A line starting with ';' is skipped, so only the second SERVIDOR counts.
        QTest::newRow("comment line")
            << QByteArray("[LOCAL]\n;SERVIDOR=a\nSERVIDOR=b\n") << 0 << "b"
            << "";
        // The line is split at the first '=' only.
        QTest::newRow("value with equals") << QByteArray("[LOCAL]\nBANCO=a=b\n") << 0 << ""
                                           << "a=b";
        // A byte that is not valid UTF-8 is read as Latin-1, giving the same text as the UTF-8
        // row.
        QTest::newRow("latin-1 bytes") << QByteArray("[LOCAL]\nBANCO=ger\xeancia\n") << 0 << ""
                                       << QString::fromUtf8("gerência");
        QTest::newRow("utf-8 bytes") << QByteArray("[LOCAL]\nBANCO=ger\xc3\xaancia\n") << 0 << ""
                                     << QString::fromUtf8("gerência");
        // The explicit length 13 keeps the bytes after the embedded zero bytes, which the char*
        // constructor alone would cut off.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[LOCAL\x00]\n\x01=\x02\n", 13) << 0 << ""
                                << "";
        // Notepad's "Unicode" and "Unicode big endian", and UTF-8 with its mark.
        const QString text = "[LOCAL]\r\nPORTA=3307\r\nSERVIDOR=db1\r\nBANCO=gerência\r\n";
        // UTF-16 is built by hand: the byte-order mark first, then each code unit low byte first
        // for le and high byte first for be.
        QByteArray le("\xff\xfe"), be("\xfe\xff");
        for (QChar ch : text) {
            le += char(ch.unicode() & 0xff);
            le += char(ch.unicode() >> 8);
            be += char(ch.unicode() >> 8);
            be += char(ch.unicode() & 0xff);
        }
        QTest::newRow("UTF-16 with its mark") << le << 3307 << "db1"
                                              << "gerência";
        QTest::newRow("UTF-16 big endian with its mark") << be << 3307 << "db1"
                                                         << "gerência";
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xef\xbb\xbf") + text.toUtf8() << 3307 << "db1"
            << "gerência";
    }

    void settings()
    {
        QFETCH(QByteArray, contents);
        const ConnectionSettings s = ConnectionSettings::fromProfile(ProfileFile(contents));
        QTEST(s.port, "port");
        QTEST(s.server, "server");
        QTEST(s.database, "database");
    }

    // SERVIDOR's list: each server with its own port or PORTA's, in order; this machine
    // reached over TCP; a port that is not one is told before anything connects.
    void serverList_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<int>("porta");
        QTest::addColumn<QStringList>("expected"); // host:port each; empty: refused
        // A host without its own port takes PORTA, or 3306 when PORTA is 0. An empty SERVIDOR and
        // localhost, in any case, both become 127.0.0.1. Brackets around IPv6 are dropped.
        QTest::newRow("one") << "db1" << 0 << QStringList{"db1:3306"};
        QTest::newRow("empty is this machine") << "" << 3310 << QStringList{"127.0.0.1:3310"};
        QTest::newRow("three, ports of their own and PORTA's")
            << "h1, h2:3307 ,h3" << 3400 << QStringList{"h1:3400", "h2:3307", "h3:3400"};
        QTest::newRow("localhost in a list")
            << "LocalHost:3601,10.0.0.2" << 0 << QStringList{"127.0.0.1:3601", "10.0.0.2:3306"};
        QTest::newRow("an empty place names nothing")
            << "h1,,h2," << 0 << QStringList{"h1:3306", "h2:3306"};
        QTest::newRow("IPv6 in brackets")
            << "[fe80::1]:3307,::1" << 0 << QStringList{"fe80::1:3307", "::1:3306"};
        // Ports outside 1–65535, zero, non-numeric or missing after a colon make servers() throw,
        // and the row expects no list.
        QTest::newRow("port out of range") << "h1,h2:70000" << 0 << QStringList{};
        QTest::newRow("port zero") << "h1:0" << 0 << QStringList{};
        QTest::newRow("port not a number") << "h1:x1" << 0 << QStringList{};
        QTest::newRow("colon without a port") << "h1:" << 0 << QStringList{};
    }

    void serverList()
    {
        QFETCH(QString, servidor);
        QFETCH(int, porta);
        QFETCH(QStringList, expected);
        ConnectionSettings settings;
        settings.server = servidor;
        settings.port = porta;
        QStringList got;
        // servers() throws AppError for a bad port. The catch checks that the row expected that
        // and that the message says no connection was tried.
        try {
            for (const ServerAddress& server : settings.servers())
                got << QStringLiteral("%1:%2").arg(server.host).arg(server.port);
        } catch (const AppError& error) {
            QVERIFY2(expected.isEmpty(), qPrintable(error.text()));
            QVERIFY(error.text().contains("Nenhuma conexão foi tentada"));
            return;
        }
        QCOMPARE(got, expected);
    }

    void longValueIsCut()
    {
        // A 3000-character value comes back cut to MaxValueLength.
        const QByteArray value(3000, 'a');
        const ProfileFile profile("[LOCAL]\nSERVIDOR=" + value + "\n");
        QCOMPARE(profile.readString("LOCAL", "SERVIDOR").size(), ProfileFile::MaxValueLength);
    }

    void hugeFileWithTheSectionFirst()
    {
        QByteArray contents("[LOCAL]\nBANCO=x\n");
        // 8 MB of filler follows the section, and the value before it is still found.
        contents += QByteArray(8 * 1024 * 1024, 'z');
        QCOMPARE(ProfileFile(contents).readString("LOCAL", "BANCO"), QString("x"));
    }

    void missingFileReadsAsEmpty()
    {
        // The temporary directory is empty, so the path names no file and every read gives its
        // default.
        QTemporaryDir dir;
        const ProfileFile profile = ProfileFile::load(dir.filePath("Admin.ini"));
        QCOMPARE(profile.readInteger("LOCAL", "PORTA", 0), 0);
        QCOMPARE(profile.readString("LOCAL", "SERVIDOR"), QString());
    }

    // Only regular files are read, and nothing else holds the start: a named pipe would wait
    // for a writer, a terminal device for a line. A link to a regular file is read.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at the file's place
        QTest::addColumn<QString>("server");
        QTest::newRow("named pipe") << "fifo"
                                    << "";
        QTest::newRow("terminal device") << "tty"
                                         << "";
        QTest::newRow("directory") << "dir"
                                   << "";
        QTest::newRow("link to a regular file") << "link to regular"
                                                << "db1";
        QTest::newRow("link to a named pipe") << "link to fifo"
                                              << "";
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("fifo");
        // The fifo, the regular file and the pseudo-terminal are made for every row. Only the one
        // named by kind is read.
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        QFile regular(dir.filePath("real.ini"));
        QVERIFY(regular.open(QIODevice::WriteOnly));
        regular.write("[LOCAL]\nSERVIDOR=db1\n");
        regular.close();
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        // grantpt and unlockpt make the terminal's device path usable by ptsname. The unique_ptr
        // below closes the descriptor when the test function leaves.
        QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        const std::unique_ptr<const int, void (*)(const int*)> closing(
            &terminal, [](const int* fd) { ::close(*fd); });
        const QMap<QString, QString> places = {{"fifo", fifo},
                                               {"tty", QString::fromLocal8Bit(::ptsname(terminal))},
                                               {"dir", dir.path()}};
        QString path = places.value(kind);
        // Link rows put a symbolic link named Admin.ini in place of the path.
        if (kind.startsWith("link to ")) {
            path = dir.filePath("Admin.ini");
            QVERIFY(QFile::link(kind == "link to regular" ? regular.fileName() : fifo, path));
        }
        QElapsedTimer reading;
        reading.start();
        const ProfileFile profile = ProfileFile::load(path);
        // Under a second shows the load did not block waiting on a pipe writer or a terminal line.
        QVERIFY(reading.elapsed() < 1000);
        QTEST(profile.readString("LOCAL", "SERVIDOR"), "server");
    }

    void fileIsFoundBesideTheExecutableOnly()
    {
        // The path is only the executable's directory plus Admin.ini.
        QCOMPARE(TDM::profilePath(),
                 QDir(QCoreApplication::applicationDirPath()).filePath("Admin.ini"));
    }
};

PONTO_TEST_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
