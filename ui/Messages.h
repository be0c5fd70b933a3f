#pragma once
// Window kit (ui/): the message seam, the boxes and guarded handlers.

#include "db/AppError.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Every message box and question of the program goes through here, so tests can answer
// them without a modal box.
class MessageSink
{
public:
    struct Box
    {
        QWidget* parent = nullptr;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    virtual ~MessageSink() = default;
    virtual QMessageBox::StandardButton show(const Box& box) = 0;
    // The file chooser for a file to write, in Portuguese; an empty text when the user gives
    // up.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter);
    // A line of text the user types (a reason), in Portuguese; nothing when the user gives up.
    virtual std::optional<QString> askText(QWidget* parent, const QString& title,
                                           const QString& label);
    // The file chooser for a file to read; an empty text when the user gives up.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
};

// The box the real sink shows for a request. Every text in it is plain: a name, a typed text
// or a server's text holding markup such as <img src=...> is shown as written, never fetched
// or drawn.
std::unique_ptr<QMessageBox> messageBox(const MessageSink::Box& box);

MessageSink& messages();

// Who asks to write a file: anyone at the terminal, or a window that already works on a
// supervisor's connection.
enum class FileWriter
{
    Anyone,
    Supervisor
};
// What must pass before anyone at the terminal writes a file (a supervisor's name and
// password, installed at start); without a gate, anyone writes.
using FileWriteGate = std::function<bool(QWidget* parent)>;
void setFileWriteGate(FileWriteGate gate);
// Whether the path is one of the program's own files (Admin.ini anywhere, or anything in the
// program's folder), which no chooser may overwrite.
bool isProgramFile(const QString& path);
// The file chooser for a file to write: the gate first for anyone, then a chooser that
// renames, deletes and creates nothing; the suffix is added to a name without one, and a
// program's file is refused with a notice. Empty when the user gives up or is refused.
QString chooseFileToWrite(QWidget* parent, FileWriter who, const QString& caption,
                          const QString& suggested, const QString& filter, const QString& suffix);
// The same for a spreadsheet file (CSV), in the user's documents; ".csv" is added to a name
// without a suffix.
QString chooseSpreadsheetFile(QWidget* parent, FileWriter who);
// Installs a sink (for tests); nullptr puts the real message boxes back.
void setMessageSink(MessageSink* sink);

// A notice the user caused: OK alone, exclamation icon.
void showExclamation(QWidget* parent, const QString& title, const QString& text);
// The default error report: the error's text, the application's title, an error icon.
void reportError(const QString& text);

// A fault of the program itself (a broken rule of the code, an unexpected exception): written
// to standard error, told once in a box, and the program ends with a failure status. What the
// fault left behind is not trusted to go on with.
[[noreturn]] void endOnFault(const char* what);

// Runs a handler's work. An AppError (the database, the user's data) ends the work and is
// reported, and the program goes on; anything else ends the program (endOnFault).
template <class Work> bool guarded(Work&& work)
{
    try {
        work();
        return true;
    } catch (const AppError& error) {
        reportError(error.text());
    } catch (const std::exception& error) {
        endOnFault(error.what());
    } catch (...) {
        endOnFault("exceção de tipo desconhecido");
    }
    return false;
}
