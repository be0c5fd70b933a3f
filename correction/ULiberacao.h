#pragma once
// Windows floor (correction/): the release dialog.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

// The release dialog: the access code must be typed before punch correction opens (or, for
// the registry, the window its opener gives).
class TFrmLiberacao : public QDialog
{
    Q_OBJECT

public:
    static const QString AccessCode;

    // Opens the window behind the access code, modal over the dialog.
    using Opener = std::function<void(QWidget* parent)>;

    explicit TFrmLiberacao(QWidget* parent = nullptr, Opener open = {});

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
    Opener m_open;
};
