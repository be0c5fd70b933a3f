// A program that meets an exception in an event handler, for tst_faults: the real application
// object, with its message boxes written to standard output instead of shown.
//   ponto-faulty KIND   KIND: database, logic, unknown, guarded-logic, two-faults
// Prints "went on" when its event loop ends normally.
#include "app/Application.h"
#include "db/DatabaseError.h"
#include "ui/Messages.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

class PrintedMessages : public MessageSink
{
public:
    QMessageBox::StandardButton show(const Box& box) override
    {
        std::printf("box|%d|%s|%s\n", int(box.icon), qPrintable(box.title), qPrintable(box.text));
        std::fflush(stdout);
        // A real box runs an event loop while it is open: handlers that are due run in it.
        QEventLoop open;
        QTimer::singleShot(0, &open, &QEventLoop::quit);
        open.exec();
        return QMessageBox::Ok;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    PrintedMessages boxes;
    setMessageSink(&boxes);
    const QString kind = app.arguments().value(1);
    QTimer::singleShot(0, &app, [kind] {
        if (kind == "database")
            throw DatabaseError(2013, QStringLiteral("Lost connection to server during query"));
        if (kind == "unknown")
            throw 42;
        if (kind == "guarded-logic")
            guarded([] { throw std::logic_error("result read with no current row"); });
        throw std::logic_error("statement has no placeholder :senha");
    });
    if (kind == "two-faults")
        QTimer::singleShot(0, &app, [] { throw std::out_of_range("second fault"); });
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    const int status = app.exec();
    std::puts("went on");
    return status;
}
