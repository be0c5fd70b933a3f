#include "app/Application.h"

#include "db/UDm.h"
#include "ui/Messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ponto"));
    setUpLanguage();
}

void TApplication::setUpLanguage()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // Handlers report their own failures through guarded(); this only catches what slipped by,
    // the same way: an AppError is reported and the program goes on, a fault ends it.
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void startDataModule(TDM& dm)
{
    guarded([&] { dm.DataModuleCreate(); });
}

void startDataModule(TDM& dm, const ConnectionSettings& settings)
{
    guarded([&] { dm.DataModuleCreate(settings); });
}
