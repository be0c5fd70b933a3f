/*
 * Helpers that build the window kit's widgets with a shared look: clickable coloured panels, fonts
 * sized in pixels, password edits, plain-text labels, date pickers, title bands, flat tool
 * buttons, and a filter that swallows Enter and Escape on a dialog. Each builder creates its
 * widget as a child of the parent it is given, and that parent owns and deletes it.
 */
#include "ui/Widgets.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

Panel::Panel(const QString& caption, const QColor& colour, QWidget* parent) : QLabel(parent)
{
    // Plain text is set before the caption, so the caption is shown as written.
    setTextFormat(Qt::PlainText);
    setText(caption);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
}

void Panel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the panel, so pressing and then
    // dragging off cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    // For this one family a second family is listed as a fallback.
    if (family == QLatin1String("MS Sans Serif"))
        font.setFamilies({family, QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void makePasswordEdit(QLineEdit* edit)
{
    // The validator is parented to the edit.
    edit->setValidator(new UpperCaseValidator(edit));
    edit->setEchoMode(QLineEdit::Password);
    // setStyle does not take ownership of the style, so the style is parented to the edit and
    // deleted with it.
    auto* style = new MiddleDotPasswordStyle();
    style->setParent(edit);
    edit->setStyle(style);
}

QLabel* placedLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                    const QFont& font)
{
    auto* label = new QLabel(parent);
    // Labels show names and texts from the database as written: a label that guesses would
    // draw "<b>...</b>" in bold and fetch the picture of an "<img src=...>".
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setFont(font);
    // An empty size means: place the label at the top-left and let it size itself to its text.
    if (geometry.size().isEmpty()) {
        label->move(geometry.topLeft());
        label->adjustSize();
    } else {
        label->setGeometry(geometry);
    }
    return label;
}

QDateEdit* datePicker(QWidget* parent, const QString& name, QRect geometry)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // The display format follows the current locale's short date.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setGeometry(geometry);
    return picker;
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // The plain widget's move, not the date edit's walk through its sections.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Left and Right, with no modifier other than the keypad's, step between date sections and
    // stop at the first and last. The event is accepted even at an end, so the key never reaches
    // the date edit's own handling.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // For example, in a day/month/year format, Right from the day (index 0) selects index 1,
        // the month.
        const int section = currentSectionIndex() + (key == Qt::Key_Right ? 1 : -1);
        if (section >= 0 && section < sectionCount()) {
            setCurrentSectionIndex(section);
            setSelectedSection(currentSection());
        }
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

TitleBand titleBand(QWidget* parent, const QString& caption, const QString& closeName,
                    const TitleBandLook& look)
{
    const QFont font = pixelFont(QStringLiteral("Arial"), look.fontPixels, true);
    TitleBand title;
    title.band = new Panel(caption, QColor(0, 105, 210), parent);
    title.band->setObjectName(QStringLiteral("Panel1"));
    title.band->setFont(font);
    title.band->setFixedHeight(look.height);
    if (look.raisedBevel)
        raiseBevel(title.band);
    // The stretch pushes the close panel to the band's right end. Its width comes from the look;
    // its height follows the band.
    auto* layout = new QHBoxLayout(title.band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    title.close = new Panel(QStringLiteral("X"), Qt::red, title.band);
    title.close->setObjectName(closeName);
    title.close->setFont(font);
    title.close->setFixedWidth(look.closeWidth);
    title.close->setCursor(Qt::PointingHandCursor);
    layout->addWidget(title.close);
    return title;
}

void raiseBevel(Panel* panel)
{
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(3);
}

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption,
                         const QPixmap& picture, QRect geometry, Qt::ToolButtonStyle style)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    // A button with no caption shows only its picture, whatever style is asked for.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : style);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(geometry);
    // With tab focus only, a click does not take focus from the widget the user is in.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

namespace {

class EnterEscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses sent to the dialog itself are swallowed. Returning true keeps QDialog
        // from rejecting on Escape and from pressing its default button on Enter or Return.
        if (watched == parent() && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return false;
    }
};

} // namespace

void ignoreEnterAndEscape(QDialog* dialog)
{
    // The filter is parented to the dialog, so it lives and dies with it.
    dialog->installEventFilter(new EnterEscapeFilter(dialog));
}
