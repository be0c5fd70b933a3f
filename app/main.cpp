#include "app/Application.h"
#include "app/UPrincipal.h"
#include "correction/ULiberacao.h"
#include "db/UDm.h"
#include "ui/ConnectingWindow.h"
#include "ui/Messages.h"

#include <cstdio>

int main(int argc, char** argv)
{
#if defined(Q_OS_LINUX)
    // Without a display Qt would abort with a platform plugin error; say what to do instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("Sem tela gráfica (DISPLAY vazio): rode sob xvfb-run, por exemplo "
                   "'xvfb-run -a scripts/demo.sh'.\n",
                   stderr);
        return 2;
    }
#endif
    TApplication app(argc, argv);
    const ConnectingWindows connecting; // a silent server is waited for in sight, with Cancelar
    DM = new TDM(&app);
    startDataModule(*DM);
    // Files are written at the terminal only for a supervisor: a file chooser there could
    // otherwise overwrite or fill any file the workstation's user may write.
    setFileWriteGate([](QWidget* parent) { return TFrmLiberacao::askSupervisor(*DM, parent); });
    installLegalFileWriter();
    auto* main = new TFrmPrincipal(*DM);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return app.exec();
}
