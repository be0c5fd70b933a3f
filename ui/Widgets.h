#pragma once
// Window kit (ui/): panels, title bands, speed buttons, edits and keys shared by the windows.

#include <QColor>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QProxyStyle>
#include <QValidator>

class QDialog;
class QLineEdit;
class QToolButton;

// A coloured panel with a plain caption that can be clicked (the title bands and their red "X").
class Panel : public QLabel
{
    Q_OBJECT

public:
    Panel(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A font by family and pixel size; families missing here fall back to metric-compatible ones
// (Arial to Liberation Sans).
QFont pixelFont(const QString& family, int pixels, bool bold = false);

// Turns typed letters into upper case as they are typed (and pasted).
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Shows password characters as a middle dot (U+00B7) instead of the style's bullet.
class MiddleDotPasswordStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x00B7;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Upper case, password dots: the password edits of the terminal and the release dialog.
void makePasswordEdit(QLineEdit* edit);
// A plain-text label at a place of the window; an empty size makes it fit its text.
QLabel* placedLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                    const QFont& font);
// A date picker: the short date format with a drop-down calendar. Tab leaves it in one step,
// following the window's tab order, and Left and Right move between day, month and year.
class DatePicker : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};
QDateEdit* datePicker(QWidget* parent, const QString& name, QRect geometry);

// The blue title band across the top of a window, its caption centred in white, and the red
// "X" at its right edge that closes the window (the caller connects its click).
struct TitleBand
{
    Panel* band = nullptr;
    Panel* close = nullptr;
};
struct TitleBandLook
{
    int height;
    int fontPixels; // Arial bold, for the caption and the "X"
    int closeWidth;
    bool raisedBevel; // a raised bevel 3 pixels wide
};
TitleBand titleBand(QWidget* parent, const QString& caption, const QString& closeName,
                    const TitleBandLook& look);
// A raised bevel 3 pixels wide around a panel.
void raiseBevel(Panel* panel);

// A flat speed button: its edge shows only under the mouse pointer, a hand cursor, a picture
// at its own size with the caption under or beside it, and no focus taken by a click.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption,
                         const QPixmap& picture, QRect geometry,
                         Qt::ToolButtonStyle style = Qt::ToolButtonTextUnderIcon);

// For windows with no default and no cancel button: Enter and Escape that reach the window
// itself do nothing (a control that handles them still does).
void ignoreEnterAndEscape(QDialog* dialog);
