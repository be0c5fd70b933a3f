#pragma once
// Roof (app/): the application object and the start-up of the data module.

#include <QApplication>

class TDM;
struct ConnectionSettings;

// The application object: Brazilian Portuguese for Qt's own texts and for dates, and a last
// net so that no exception leaves an event handler (an AppError is reported and the program
// goes on; anything else ends it, see endOnFault).
class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Locale and Qt's translations; also used by the tests.
    static void setUpLanguage();
};

// The data module's start-up (Admin.ini beside the program, or the settings given); a failure
// is reported in the error box and the start goes on.
void startDataModule(TDM& dm);
void startDataModule(TDM& dm, const ConnectionSettings& settings);
// The registry's legal records window writes the AFD and the AEJ through the legal floor.
void installLegalFileWriter();
