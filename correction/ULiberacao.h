#pragma once
// Windows floor (correction/): the release dialog.

#include <QDialog>

#include <functional>

class QLabel;
class TDM;
class QLineEdit;
class QToolButton;

class Clock;

// The release dialog: a supervisor's name and password must be typed before punch correction
// opens (or, for the registry, the window its opener gives). They open a connection of that
// supervisor's own, on which the window works and which closes with it: the server decides
// what the supervisor may do, and its journal says who did it.
class TFrmLiberacao : public QDialog
{
    Q_OBJECT

public:
    // Wrong names or passwords in a row after which the dialog refuses for a pause.
    static constexpr int WrongTriesBeforePause = 5;
    static constexpr int PauseSeconds = 30;

    // Opens the window behind the access code, modal over the dialog, on the data module given.
    using Opener = std::function<void(QWidget* parent, TDM& dm)>;

    explicit TFrmLiberacao(TDM& dm, QWidget* parent = nullptr, Opener open = {});

    // Asks for a supervisor's name and password and tells whether they were right (the gate
    // before a file is written at the terminal).
    static bool askSupervisor(TDM& dm, QWidget* parent);

    // The clock of the pause (tests set their own); the count of wrong tries is the program's,
    // not one dialog's, so closing and opening again does not reset it.
    static void setClock(const Clock* clock);
    static void resetWrongTries();

    QLabel* RxLabel1 = nullptr;
    QLabel* lblSupervisor = nullptr;
    QLineEdit* EditSupervisor = nullptr;
    QLabel* lblSenha = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    // A wrong name or password: "Senha Incorreta !!!", and the pause after too many.
    void refuse();

    TDM& m_dm;
    Opener m_open;
};
