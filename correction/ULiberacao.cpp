/*
 * The gate in front of punch correction. The user types a supervisor account and password, and
 * SpeedButton1Click opens a new TDM connection with them. It then asks PontoGateway whether that
 * account may correct, and only then runs the opener on that connection. The count of wrong tries
 * and the pause deadline are file-scope statics shared by every dialog in the process. The pause
 * reads a replaceable clock. askSupervisor reuses the same dialog with an opener that only records
 * success.
 */
#include "correction/ULiberacao.h"

#include "correction/UAlteracaoPonto.h"
#include "db/Clock.h"
#include "db/DatabaseError.h"
#include "db/Installation.h"
#include "db/PontoGateway.h"
#include "db/UDm.h"
#include "ui/Artwork.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// A label drawn with a one-pixel shadow above and to its left, in the highlight colour.
class ShadowLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The text is drawn twice: first shifted one pixel up and left in the Light colour, then in
    // place in WindowText, so the light copy shows at the top-left edges.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect().translated(-1, -1), int(alignment()), text());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), int(alignment()), text());
    }
};

// Process-wide state that outlives each dialog: the pause's clock, the consecutive wrong tries,
// and the instant until which tries are refused.
const Clock* pauseClock = &systemClock();
int wrongTries = 0;
QDateTime pausedUntil;
// Only ever increases, so each supervisor connection gets a name not used before in the process
// ("Supervisor1", "Supervisor2", …).
int supervisorConnections = 0;

const QString Title = QStringLiteral("Liberação");

} // namespace

TFrmLiberacao::TFrmLiberacao(TDM& dm, QWidget* parent, Opener open)
    : QDialog(parent), m_dm(dm), m_open(std::move(open))
{
    // Without an opener, a successful check runs the correction window modally on the supervisor's
    // connection.
    if (!m_open)
        m_open = [](QWidget* parent, TDM& dm) {
            TFrmAlteracaoPonto correction(dm, parent);
            correction.exec();
        };
    setObjectName(QStringLiteral("FrmLiberacao"));
    setWindowTitle(QStringLiteral("Tecnologia e Informática - Formulario de Liberação"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    resize(284, 181);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    RxLabel1 = new ShadowLabel(QStringLiteral("Digite a Senha de Liberação"), this);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 19));
    RxLabel1->setGeometry(22, 8, 239, 24);

    // The supervisor's name above the password, in the password's look.
    lblSupervisor = placedLabel(this, QStringLiteral("lblSupervisor"), QStringLiteral("Supervisor"),
                                QRect(10, 38, 0, 0), font());
    EditSupervisor = new QLineEdit(this);
    EditSupervisor->setObjectName(QStringLiteral("EditSupervisor"));
    EditSupervisor->setGeometry(10, 54, 266, 24);
    EditSupervisor->setFont(pixelFont(QStringLiteral("Arial"), 13));
    EditSupervisor->setMaxLength(32); // the longest account name
    lblSenha = placedLabel(this, QStringLiteral("lblSenha"), QStringLiteral("Senha"),
                           QRect(10, 84, 0, 0), font());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 100, 266, 24);
    Edit1->setFont(pixelFont(QStringLiteral("Arial"), 13));
    makePasswordEdit(Edit1); // no length limit
    // The blank is selected on keyboard focus (see eventFilter), so typing replaces it instead of
    // adding to it.
    Edit1->setText(QStringLiteral(" "));

    SpeedButton1 =
        speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&Ok"), Artwork::check(32),
                    QRect(46, 132, 97, 41), Qt::ToolButtonTextBesideIcon);
    SpeedButton2 =
        speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("&Cancelar"),
                    Artwork::cross(32), QRect(150, 132, 97, 41), Qt::ToolButtonTextBesideIcon);
    for (QToolButton* button : {SpeedButton1, SpeedButton2})
        button->unsetCursor();
    ignoreEnterAndEscape(this); // neither button is a default or cancel button
    Edit1->installEventFilter(this);
    setTabOrder(EditSupervisor, Edit1);
    setTabOrder(Edit1, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmLiberacao::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmLiberacao::SpeedButton2Click);
}

bool TFrmLiberacao::askSupervisor(TDM& dm, QWidget* parent)
{
    bool allowed = false;
    // The opener runs only after the account has passed the check, so allowed becomes true only
    // then. The supervisor connection is gone by the time this returns.
    TFrmLiberacao dialog(dm, parent, [&allowed](QWidget*, TDM&) { allowed = true; });
    dialog.exec();
    return allowed;
}

void TFrmLiberacao::setClock(const Clock* clock)
{
    // Passing null puts the system clock back.
    pauseClock = clock ? clock : &systemClock();
}

void TFrmLiberacao::resetWrongTries()
{
    wrongTries = 0;
    pausedUntil = {};
}

void TFrmLiberacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so input always starts at the supervisor's name.
    EditSupervisor->setFocus(Qt::ActiveWindowFocusReason);
}

bool TFrmLiberacao::eventFilter(QObject* watched, QEvent* event)
{
    // The password's first key replaces the initial blank, however the edit is reached.
    if (watched == Edit1 && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        QTimer::singleShot(0, Edit1, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void TFrmLiberacao::SpeedButton1Click()
{
    const QDateTime now = pauseClock->now();
    // The pause is checked before any connection is tried. The remaining time is rounded up to
    // whole seconds with a minimum of one: 1500 ms left gives (1500 + 999) / 1000 = 2.
    if (pausedUntil.isValid() && now < pausedUntil) {
        showExclamation(this, Title,
                        QStringLiteral("Foram %1 tentativas erradas seguidas. Aguarde %2 segundos "
                                       "e tente de novo.")
                            .arg(WrongTriesBeforePause)
                            .arg(std::max<qint64>(1, (now.msecsTo(pausedUntil) + 999) / 1000)));
        return;
    }
    // A copy of the current settings, so everything but the user and password stays as the data
    // module has it.
    ConnectionSettings settings = m_dm.settings();
    settings.user = EditSupervisor->text();
    settings.password = Edit1->text();
    // A connection of the supervisor's own; the window it opens works on it, and it closes
    // when that window has closed.
    TDM supervisor(nullptr, QStringLiteral("Supervisor%1").arg(++supervisorConnections));
    bool isSupervisor = false;
    try {
        // An invalid account name skips the connection. isSupervisor stays false, and the attempt
        // counts as a wrong try.
        if (Installation::validAccountName(settings.user)) {
            supervisor.connectAs(settings);
            isSupervisor = PontoGateway(supervisor).mayCorrect();
        }
    } catch (const DatabaseError& error) {
        // Never which of the two was wrong.
        if (error.kind() != DatabaseError::Kind::AccessDenied) {
            reportError(error.text());
            return;
        }
    } catch (const AppError& error) {
        reportError(error.text());
        return;
    }
    if (!isSupervisor) {
        refuse();
        return;
    }
    // A success clears the run of wrong tries, so a later mistake starts counting again from zero.
    wrongTries = 0;
    // The dialog stays on screen beneath the window it opens and closes after it.
    setResult(QDialog::Rejected);
    m_open(this, supervisor);
    reject();
}

void TFrmLiberacao::refuse()
{
    // Tries one to four only warn. The fifth sets the counter back to zero and starts a pause of
    // PauseSeconds from the clock's now.
    if (++wrongTries >= WrongTriesBeforePause) {
        wrongTries = 0;
        pausedUntil = pauseClock->now().addSecs(PauseSeconds);
    }
    showExclamation(this, Title, QStringLiteral("Senha Incorreta !!!"));
    // The password empties without its initial blank; the supervisor's name is kept.
    Edit1->clear();
}

void TFrmLiberacao::SpeedButton2Click()
{
    reject();
}
