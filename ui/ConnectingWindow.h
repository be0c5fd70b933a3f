#pragma once
// Window kit (ui/): the window that shows a connection waiting for a silent server.

#include "db/ServerGreeting.h"

#include <QDialog>

#include <memory>

class Panel;
class QLabel;
class QToolButton;

// "Conectando ao servidor…": the server took the connection and has not answered yet.
// "Cancelar", the red "X" and Escape give the wait up. Modal over the whole program, so that
// nothing else is started meanwhile.
class ConnectingWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ConnectingWindow(const QString& server, QWidget* parent = nullptr);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QLabel* lblServidor = nullptr;
    QToolButton* btnCancelar = nullptr;
};

// While it lives, every wait of the data floor for a silent server shows a ConnectingWindow
// (at start and at any reconnection a window makes).
class ConnectingWindows : public ConnectWatcher
{
public:
    ConnectingWindows();
    ~ConnectingWindows() override;
    ConnectingWindows(const ConnectingWindows&) = delete;
    ConnectingWindows& operator=(const ConnectingWindows&) = delete;

    void waiting(const QString& server, std::function<void()> cancel) override;
    void finished() override;

private:
    std::unique_ptr<ConnectingWindow> m_window;
};
