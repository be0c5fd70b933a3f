/*
 * Builds the modal window shown while a server has not answered, and the watcher that opens and
 * closes it. ConnectingWindows registers itself through setConnectWatcher for its whole lifetime.
 * Each waiting call makes a new window and wires its rejection (Cancelar, the red X or Escape) to
 * the caller's cancel function, and finished destroys the window.
 */
#include "ui/ConnectingWindow.h"

#include "ui/Artwork.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QToolButton>

ConnectingWindow::ConnectingWindow(const QString& server, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConectando"));
    setWindowTitle(QStringLiteral("Ponto"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    // Closing it must not end the program when it is the only window, at start.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(380, 140);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The title band's close panel becomes Panel5 and, like Cancelar, rejects the dialog.
    const TitleBand title =
        titleBand(this, QStringLiteral("Conectando ao servidor…"), QStringLiteral("Panel5"),
                  {.height = 34, .fontPixels = 17, .closeWidth = 38, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
    Panel1->setGeometry(0, 0, width(), 34);

    lblServidor = placedLabel(this, QStringLiteral("lblServidor"),
                              QStringLiteral("Aguardando a resposta do servidor %1.").arg(server),
                              QRect(12, 44, width() - 24, 36),
                              pixelFont(QStringLiteral("MS Sans Serif"), 13));
    lblServidor->setWordWrap(true);
    lblServidor->setAlignment(Qt::AlignCenter);

    btnCancelar = speedButton(this, QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"),
                              Artwork::cross(32), QRect((width() - 110) / 2, 88, 110, 44),
                              Qt::ToolButtonTextBesideIcon);
    // speedButton gives tab focus only, so focus is made strong here and placed on Cancelar,
    // letting the keyboard reach it at once.
    btnCancelar->setFocusPolicy(Qt::StrongFocus);
    btnCancelar->setFocus();

    connect(btnCancelar, &QToolButton::clicked, this, &QDialog::reject);
    connect(Panel5, &Panel::clicked, this, &QDialog::reject);
}

ConnectingWindows::ConnectingWindows()
{
    setConnectWatcher(this);
}

ConnectingWindows::~ConnectingWindows()
{
    setConnectWatcher(nullptr);
}

void ConnectingWindows::waiting(const QString& server, std::function<void()> cancel)
{
    // A new window replaces any earlier one, which the unique pointer deletes.
    m_window = std::make_unique<ConnectingWindow>(server);
    // The window is the lambda's context, so the connection goes away with it; cancel runs on each
    // rejection.
    QObject::connect(m_window.get(), &QDialog::rejected, m_window.get(),
                     [cancel = std::move(cancel)] { cancel(); });
    m_window->show();
}

void ConnectingWindows::finished()
{
    // Destroying the window closes it and drops its connection to cancel.
    m_window.reset();
}
