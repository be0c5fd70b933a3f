#pragma once
// Windows floor (correction/): the release dialog.

#include <QDialog>

#include <functional>

class QLabel;
class TDM;
class QLineEdit;
class QToolButton;

// The release dialog: the access code must be typed before punch correction opens (or, for
// the registry, the window its opener gives).
class TFrmLiberacao : public QDialog
{
    Q_OBJECT

public:
    static const QString AccessCode;

    // Opens the window behind the access code, modal over the dialog, on the data module given.
    using Opener = std::function<void(QWidget* parent, TDM& dm)>;

    explicit TFrmLiberacao(TDM& dm, QWidget* parent = nullptr, Opener open = {});

    QLabel* RxLabel1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    TDM& m_dm;
    Opener m_open;
};
