#pragma once

#include "app/Application.h"
#include "db/Clock.h"
#include "db/UDm.h"
#include "punch/PunchRecorder.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QTest>
#include <QTime>
#include <QTimer>

// A fresh database on the test server (PONTO_TEST_PORT), named after the test program,
// installed as ponto-admin does it (tables, routines, the workstation account and a
// supervisor, both from 127.0.0.1) by the server's root on its socket (PONTO_TEST_SOCKET).
// Fails the test run loudly when the server is missing.
class TestDatabase
{
public:
    explicit TestDatabase(const QString& name);
    ~TestDatabase();

    // The workstation account's settings, as an Admin.ini made by ponto-admin gives them.
    ConnectionSettings settings() const;
    // A supervisor's: the correction grid's and the registry's rights.
    ConnectionSettings supervisorSettings() const;
    QString name() const { return m_name; }
    QString supervisor() const { return m_supervisor; }
    static int port();
    static QString socket();

    // Statements on a connection of its own, as another workstation would send them.
    void sql(const QString& statement, const SqlParams& params = {});
    QVariant scalar(const QString& statement, const SqlParams& params = {});
    // Checks first that the journal's chain still holds after what the last test did (unless
    // the test broke it on purpose), then empties every table.
    void emptyTables();
    void journalBrokenOnPurpose() { m_journalBrokenOnPurpose = true; }

    int addEmployee(const QString& name, const QString& senha, const QString& ativo = "S",
                    const QByteArray& foto = {});
    int addPunch(int codigo, const QString& nome, const QDate& data, const QString& hora,
                 const QString& senha = {});

    QSqlDatabase admin() const;

private:
    void dropAccounts();
    bool m_journalBrokenOnPurpose = false;

    QString m_name;
    QString m_connection;
    QString m_supervisor;
    QString m_user;
    QString m_password;
    QString m_supervisorPassword;
};

// A connection of another workstation to the server of the settings, as the program's user
// over TCP. Fails the test run when it cannot open.
QSqlDatabase openWorkstation(const QString& name, const ConnectionSettings& settings);

// A connection of the server's administrator (root on the test server's socket) to the
// database, for what no account of the program may do (LOCK TABLES, killing others' links).
QSqlDatabase openAdministrator(const QString& name, const QString& database);

// Answers message boxes in tests and records what was asked.
class FakeMessages : public MessageSink
{
public:
    FakeMessages() { setMessageSink(this); }
    ~FakeMessages() override { setMessageSink(nullptr); }

    QMessageBox::StandardButton show(const Box& box) override
    {
        boxes.append(box);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return box.defaultButton != QMessageBox::NoButton ? box.defaultButton : QMessageBox::Ok;
    }

    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fileCaptions << caption;
        return savePath;
    }

    std::optional<QString> askText(QWidget*, const QString& title, const QString&) override
    {
        textTitles << title;
        if (reasons.isEmpty())
            return QStringLiteral("Correção conferida");
        const QString answer = reasons.takeFirst();
        if (answer.isNull())
            return std::nullopt; // the user gave up
        return answer;
    }

    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fileCaptions << caption;
        return openPath;
    }

    QList<Box> boxes;
    QList<QMessageBox::StandardButton> answers;
    QString savePath; // what the file choosers answer
    QString openPath;
    QStringList fileCaptions;
    QStringList reasons; // what askText answers in turn (a null text: gives up); then a default
    QStringList textTitles;
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at) : at(std::move(at)) {}
    QDateTime now() const override { return at; }
    QDateTime at;
};

// Runs the check on the next modal window of that class once it is open, then closes it
// (unless the check did). Call it before the action that opens the window.
template <class Dialog, class Check> void whenModalOpens(QObject* context, Check check)
{
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, check] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        check(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(10);
}

// Input as a user gives it: delivered to the widget's window through the window system, so
// that modality and focus apply (a blocked window ignores it).
void clickThrough(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});
void keyThrough(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeThrough(QWidget* widget, const QString& text);

class ReportPreview;
// The report previews that are open now.
QList<ReportPreview*> openPreviews();

// A picture in the given format ("PNG", "JPEG", "BMP").
QByteArray samplePhoto(const char* format, QSize size = QSize(120, 130));

void setUpTestApplication();

// One QApplication per test program; offscreen unless the caller chose another platform.
#define PONTO_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        setUpTestApplication();                                                                    \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
