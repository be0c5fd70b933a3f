/*
 * Sets up the Qt application in Brazilian Portuguese and sends every event dispatch and both
 * data-module start-ups through guarded(). It also registers the callback that turns a legal-file
 * request into a LegalSource write. The constructor calls setUpLanguage once the QApplication base
 * exists.
 */
#include "app/Application.h"

#include "db/UDm.h"
#include "legal/LegalSource.h"
#include "registry/UEmpresaLegal.h"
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
    // The default must be set first, because the QLocale() passed to load below then means pt_BR,
    // so the lookup seeks the qtbase files for that locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Parented to qApp, so it is freed with the application even when loading fails and it is
    // never installed.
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

void installLegalFileWriter()
{
    setLegalFileWriter([](TDM& dm, const LegalFileRequest& request) {
        // A request with afd set writes the AFD; any other request writes the AEJ.
        const LegalSource::Written written = LegalSource::write(
            dm, request.afd ? LegalSource::Kind::Afd : LegalSource::Kind::Aej, request.first,
            request.last, request.folder, request.certificate, request.password);
        return LegalFileWritten{written.path, written.signaturePath, written.warnings};
    });
}
