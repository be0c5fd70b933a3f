/*
 * Runs the punch terminal window. The constructor builds the title band, the password-and-button
 * band, the detail area with its receipt frame, the sorted punch grid and the footer, then wires
 * them and starts the timers through FormCreate. A punch goes from the password edit through
 * RecordPunch into the PunchList model, and the outcome picks either a message or the detail
 * display with its receipt. The PunchList is the shared state: the grid sees it through a
 * MultiSortProxy, and its current row is kept in step with the grid's current index in both
 * directions. Three timers re-read the list, redraw the server clock and hide the receipt;
 * FormClose stops all three and closes the list whenever the dialog finishes.
 */
#include "punch/UPontootica.h"

#include "correction/ULiberacao.h"
#include "db/AppError.h"
#include "db/DocumentGateway.h"
#include "db/Formats.h"
#include "db/ServerGreeting.h"
#include "db/UDm.h"
#include "punch/MultiSortProxy.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "punch/UComprovantes.h"
#include "registry/UCadastro.h"
#include "reports/Receipt.h"
#include "reports/UOpPontoFunc.h"
#include "ui/Artwork.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Title of every exclamation box shown by the punch handler.
const QString Attention = QStringLiteral("Atenção");

} // namespace

TFrmPontootica::TFrmPontootica(TDM& dm, QWidget* parent, const Clock& clock)
    : QDialog(parent), m_dm(dm), m_clock(clock)
{
    setObjectName(QStringLiteral("FrmPontootica"));
    setWindowTitle(QStringLiteral("TRESK Sistemas - 10 5550-0101 / 5550-0102 / 5550-0103"));
    // Title bar without the system close, minimise or maximise buttons, so Panel5 in the title
    // band is the way out, through reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modal over the main window only: the report previews opened from here stay usable.
    setWindowModality(Qt::WindowModal);
    resize(894, 641);
    setFont(pixelFont(QStringLiteral("Arial"), 12, true));

    // Created before any build step: buildPunchGrid makes it the proxy's source and
    // connectHandlers connects to its signals, so it must exist before both.
    MyPonto = new PunchList(m_dm, this, m_clock);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Each build step creates the widget the next layout line adds. buildDetailArea copies
    // GroupBox1's palette, so it must run after buildButtonBand.
    buildTitle();
    layout->addWidget(Panel1);
    buildButtonBand();
    layout->addWidget(GroupBox1);
    buildDetailArea();
    // Stretch factor 1: the detail area takes all the height the fixed-height bands leave (button
    // band 92, grid 193, footer 35).
    layout->addWidget(Panel3, 1);
    buildPunchGrid();
    layout->addWidget(GroupBox2);
    buildFooter();
    layout->addWidget(Panel4);

    // Tab goes from the password to the punch button, then the four other buttons, and then into
    // the grid.
    setTabOrder(edtLocalizar, SpeedButton2);
    setTabOrder(SpeedButton2, TSpeedButton);
    setTabOrder(TSpeedButton, TSpeedButton11);
    setTabOrder(TSpeedButton11, btnCadastro);
    setTabOrder(btnCadastro, btnComprovantes);
    setTabOrder(btnComprovantes, CRDBGrid1);

    ignoreEnterAndEscape(this); // no default or cancel button: Enter does not punch

    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(RefreshIntervalMs);
    clockTimer = new QTimer(this);
    clockTimer->setInterval(250); // a second's change shows within a quarter of it
    receiptTimer = new QTimer(this);
    // Single shot: one timeout hides the frame once, and the next punch starts it again.
    receiptTimer->setSingleShot(true);
    receiptTimer->setInterval(ReceiptShowMs);

    // Connected before FormCreate starts the timers, so no timeout fires without its handler.
    connectHandlers();
    FormCreate();
}

void TFrmPontootica::buildTitle()
{
    const TitleBand title =
        titleBand(this, QStringLiteral("Ponto do Funcionário"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
}

void TFrmPontootica::buildButtonBand()
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(92);
    GroupBox1->setAutoFillBackground(true);
    QPalette white = GroupBox1->palette();
    white.setColor(QPalette::Window, Qt::white);
    GroupBox1->setPalette(white);
    const QFont big = pixelFont(QStringLiteral("MS Sans Serif"), 24, true);
    Label4 = placedLabel(GroupBox1, QStringLiteral("Label4"),
                         QStringLiteral("Senha do Funcionario"), QRect(11, 31, 0, 0), big);
    edtLocalizar = new QLineEdit(GroupBox1);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setGeometry(274, 29, 215, 29);
    edtLocalizar->setMaxLength(5);
    makePasswordEdit(edtLocalizar);
    edtLocalizar->setFont(pixelFont(QStringLiteral("Symbol"), 19, true));
    SpeedButton2 = speedButton(GroupBox1, QStringLiteral("SpeedButton2"), {}, Artwork::punch(72),
                               QRect(505, 8, 80, 80));
    SpeedButton2->setToolTip(QStringLiteral("Localizar Funcionario"));
    const QFont regular = pixelFont(QStringLiteral("Arial"), 12);
    TSpeedButton =
        speedButton(GroupBox1, QStringLiteral("TSpeedButton"), QStringLiteral("Alteração"),
                    Artwork::pencil(35), QRect(588, 8, 80, 80));
    TSpeedButton->setFont(regular);
    TSpeedButton11 =
        speedButton(GroupBox1, QStringLiteral("TSpeedButton11"), QStringLiteral("Relatórios"),
                    Artwork::document(QSize(28, 32)), QRect(672, 8, 80, 80));
    TSpeedButton11->setFont(regular);
    btnCadastro = speedButton(GroupBox1, QStringLiteral("btnCadastro"), QStringLiteral("Cadastro"),
                              Artwork::badge(35), QRect(756, 8, 80, 80));
    btnCadastro->setFont(regular);
    btnComprovantes =
        speedButton(GroupBox1, QStringLiteral("btnComprovantes"), QStringLiteral("Comprovantes"),
                    Artwork::receipt(35), QRect(840, 8, 80, 80));
    btnComprovantes->setFont(regular);
    // The time a punch now would get, under the password.
    lblRelogio = placedLabel(GroupBox1, QStringLiteral("lblRelogio"), {}, QRect(274, 60, 215, 16),
                             pixelFont(QStringLiteral("Arial"), 14, true));
    lblRelogio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAvisoRelogio = placedLabel(
        GroupBox1, QStringLiteral("lblAvisoRelogio"),
        QStringLiteral("O relógio desta estação difere do servidor; vale a hora acima."),
        QRect(11, 76, 478, 14), pixelFont(QStringLiteral("Arial"), 11));
    lblAvisoRelogio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette warning = lblAvisoRelogio->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lblAvisoRelogio->setPalette(warning);
    // Both clock labels stay hidden until showServerClock has an offset from the server; the
    // warning appears only when that offset passes a minute.
    lblRelogio->hide();
    lblAvisoRelogio->hide();
}

void TFrmPontootica::buildDetailArea()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    Panel3->setPalette(GroupBox1->palette()); // white, as the band above
    const QFont big = pixelFont(QStringLiteral("MS Sans Serif"), 24, true);
    Label1 = placedLabel(Panel3, QStringLiteral("Label1"), QStringLiteral("Nome do Funcionario"),
                         QRect(19, 12, 0, 0), big);
    Label2 = placedLabel(Panel3, QStringLiteral("Label2"), QStringLiteral("Data"),
                         QRect(19, 108, 0, 0), big);
    Label3 = placedLabel(Panel3, QStringLiteral("Label3"), QStringLiteral("Hora"),
                         QRect(19, 191, 0, 0), big);
    const QFont value = pixelFont(QStringLiteral("MS Sans Serif"), 32);
    DBText1 = placedLabel(Panel3, QStringLiteral("DBText1"), {}, QRect(17, 51, 616, 41), value);
    DBText2 = placedLabel(Panel3, QStringLiteral("DBText2"), {}, QRect(17, 144, 160, 41), value);
    DBText3 = placedLabel(Panel3, QStringLiteral("DBText3"), {}, QRect(17, 224, 160, 41), value);
    DBImage1 = new QLabel(Panel3);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setGeometry(640, 8, 160, 137);
    DBImage1->setFrameStyle(QFrame::Box | QFrame::Plain);
    DBImage1->setAlignment(Qt::AlignCenter); // own size, centred, never stretched

    // Beside the date and time, under the photo: where the detail area has room at any size.
    frmComprovante = new QFrame(Panel3);
    frmComprovante->setObjectName(QStringLiteral("frmComprovante"));
    frmComprovante->setAutoFillBackground(true);
    frmComprovante->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* receiptLayout = new QVBoxLayout(frmComprovante);
    receiptLayout->setContentsMargins(10, 6, 10, 6);
    receiptLayout->setSpacing(4);
    lblComprovanteTitulo = new QLabel(Receipt::Title, frmComprovante);
    lblComprovanteTitulo->setObjectName(QStringLiteral("lblComprovanteTitulo"));
    lblComprovanteTitulo->setFont(pixelFont(QStringLiteral("Arial"), 14, true));
    lblComprovante = new QLabel(frmComprovante);
    lblComprovante->setObjectName(QStringLiteral("lblComprovante"));
    lblComprovante->setTextFormat(Qt::PlainText); // names and places come from the registry
    lblComprovante->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblComprovante->setFont(pixelFont(QStringLiteral("Arial"), 12));
    receiptLayout->addWidget(lblComprovanteTitulo);
    receiptLayout->addWidget(lblComprovante, 1);
    // Hidden until a punch is recorded. The resize filter on Panel3 lets placeReceipt follow the
    // detail area's size.
    frmComprovante->hide();
    Panel3->installEventFilter(this);
}

void TFrmPontootica::placeReceipt()
{
    // Under the photo, beside the date and time; as tall as its lines where there is room.
    const int top = DBImage1->geometry().bottom() + 6;
    // Left edge 200 clears the date and time values, which end at 177 (17 + 160), and the width
    // leaves 10 pixels on the right. The height is the frame's own hint, capped by the room below
    // the photo. Example: the photo's bottom is 144 (8 + 137 - 1), so top is 150; in a
    // 400-pixel-tall Panel3 the height is capped at 246.
    frmComprovante->setGeometry(
        200, top, Panel3->width() - 210,
        std::min(frmComprovante->sizeHint().height(), Panel3->height() - top - 4));
}

void TFrmPontootica::showReceipt()
{
    // Empty when the list holds no receipt; the frame is hidden then.
    const std::optional<PunchReceipt>& receipt = MyPonto->lastReceipt();
    if (!receipt) {
        frmComprovante->hide();
        return;
    }
    // The punch is stored: a failure to read the employer leaves its fields "não informado".
    EmployerRecord employer;
    try {
        employer = DocumentGateway(m_dm).employer();
    } catch (const AppError&) {
    }
    QStringList lines;
    // Each field becomes one "label: value" line, and plain-text format keeps the lines as they
    // are.
    for (const auto& [label, value] : Receipt::fields(*receipt, employer))
        lines << label + QStringLiteral(": ") + value;
    lblComprovante->setText(lines.join(u'\n'));
    // Placed after the text is set, because the height comes from the frame's size hint, which
    // grows with the number of lines.
    placeReceipt();
    frmComprovante->show();
    // Raised so it draws above any sibling in Panel3 that it overlaps.
    frmComprovante->raise();
    // Restarted on each punch, so the receipt stays for the full ReceiptShowMs after the latest
    // one.
    receiptTimer->start();
}

void TFrmPontootica::buildPunchGrid()
{
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setFixedHeight(193);
    auto* gridLayout = new QVBoxLayout(GroupBox2);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    gridLayout->setSpacing(0);
    // The grid shows the list through the sort proxy, so grid rows and list rows differ once the
    // list is sorted. The handlers convert between them with mapToSource and mapFromSource.
    m_sorted = new MultiSortProxy(this);
    m_sorted->setSourceModel(MyPonto);
    CRDBGrid1 = new QTableView(GroupBox2);
    CRDBGrid1->setObjectName(QStringLiteral("CRDBGrid1"));
    CRDBGrid1->setModel(m_sorted);
    CRDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    CRDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only: the grid shows punches but never edits them.
    CRDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CRDBGrid1->setTabKeyNavigation(true); // Tab walks the cells and rows
    CRDBGrid1->verticalHeader()->setDefaultSectionSize(22);
    CRDBGrid1->horizontalHeader()->setFont(pixelFont(QStringLiteral("Arial"), 12, true));
    CRDBGrid1->horizontalHeader()->setSectionsClickable(true);
    CRDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    CRDBGrid1->setColumnWidth(PunchList::ColData, 74);
    CRDBGrid1->setColumnWidth(PunchList::ColHora, 109);
    CRDBGrid1->setColumnWidth(PunchList::ColNome, 447);
    // The filter lets CRDBGrid1KeyDown swallow Ctrl+Delete before the grid sees it.
    CRDBGrid1->installEventFilter(this);
    gridLayout->addWidget(CRDBGrid1, 1);
    CRDBGrid1Status = new QLabel(GroupBox2);
    CRDBGrid1Status->setObjectName(QStringLiteral("CRDBGrid1Status"));
    CRDBGrid1Status->setFont(pixelFont(QStringLiteral("Arial"), 12));
    gridLayout->addWidget(CRDBGrid1Status);
}

void TFrmPontootica::buildFooter()
{
    Panel4 = new Panel(QStringLiteral("Tresk Sistemas 10 5550 0101 - 5550 0102 - 5550 0103"),
                       QColor(0, 94, 187), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFont(pixelFont(QStringLiteral("Arial"), 19));
    Panel4->setFixedHeight(35);
    raiseBevel(Panel4);
}

void TFrmPontootica::connectHandlers()
{
    connect(Panel5, &Panel::clicked, this, &TFrmPontootica::Panel5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmPontootica::SpeedButton2Click);
    connect(TSpeedButton, &QToolButton::clicked, this, &TFrmPontootica::TSpeedButtonClick);
    connect(TSpeedButton11, &QToolButton::clicked, this, &TFrmPontootica::TSpeedButton11Click);
    connect(btnCadastro, &QToolButton::clicked, this, &TFrmPontootica::btnCadastroClick);
    connect(btnComprovantes, &QToolButton::clicked, this, &TFrmPontootica::btnComprovantesClick);
    // A timeout hides only the receipt frame; the detail controls stay shown.
    connect(receiptTimer, &QTimer::timeout, frmComprovante, &QWidget::hide);
    connect(refreshTimer, &QTimer::timeout, this, &TFrmPontootica::autoRefresh);
    connect(clockTimer, &QTimer::timeout, this, &TFrmPontootica::showServerClock);
    // A header click goes to the proxy's titleClicked together with the held modifiers. The
    // header's indicator then shows the first sort key, or nothing when the proxy has no keys.
    // Finally the current punch is re-selected at its new sorted row.
    connect(CRDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sorted->titleClicked(column, QApplication::keyboardModifiers());
        const auto& keys = m_sorted->sortKeys();
        CRDBGrid1->horizontalHeader()->setSortIndicatorShown(!keys.isEmpty());
        if (!keys.isEmpty())
            CRDBGrid1->horizontalHeader()->setSortIndicator(keys.front().first,
                                                            keys.front().second);
        showCurrentInGrid();
    });
    // When the list moves its current row, the detail area and the grid selection follow.
    connect(MyPonto, &PunchList::currentRowChanged, this, [this] {
        showCurrentPunch();
        showCurrentInGrid();
    });
    // After a reset such as a re-read, the count in the status line may have changed.
    connect(MyPonto, &QAbstractItemModel::modelReset, this, &TFrmPontootica::updateStatusLine);
    // A row picked in the grid becomes the list's current row, mapped back through the proxy. If
    // the list then signals currentRowChanged, showCurrentInGrid finds the grid already on that
    // row and leaves it, so the two do not chase each other.
    connect(CRDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    MyPonto->setCurrentRow(m_sorted->mapToSource(current).row());
                updateStatusLine();
            });
}

TFrmPontootica::~TFrmPontootica() = default;

int TFrmPontootica::exec()
{
    // Maximised by the program itself: without a window manager the state alone would not
    // make the window fill the screen.
    if (QScreen* screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The state is set as well as the geometry, so a window manager, where one runs, also treats
    // the window as maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void TFrmPontootica::FormCreate()
{
    // Name, date, time and photo stay hidden until the first recorded punch shows them.
    for (QWidget* control : detailControls())
        control->hide();
    edtLocalizar->setFocus();
    refreshTimer->start();
    updateStatusLine();
    // The clock shows from the start on a link already open; otherwise from the first punch,
    // whose failure is told then.
    if (m_dm.isConnected()) {
        // AppError is swallowed, so opening the window never fails on this measurement.
        try {
            MyPonto->measureServerClock();
        } catch (const AppError&) {
        }
    }
    clockTimer->start();
    // Called directly so the clock shows without waiting for the first 250 ms tick.
    showServerClock();
}

void TFrmPontootica::showServerClock()
{
    // Adding the offset to the workstation's time gives the server's time, so the offset is server
    // minus workstation in milliseconds, and it is empty until measured. Example: a workstation 90
    // s behind the server has offset 90000, so the label shows local time plus 90 s and the
    // warning appears, since 90000 > 60000. An offset of -30000 shows the clock without the
    // warning.
    const std::optional<qint64> offset = MyPonto->serverOffsetMs();
    lblRelogio->setVisible(offset.has_value());
    lblAvisoRelogio->setVisible(offset && std::abs(*offset) > 60 * 1000);
    if (offset)
        lblRelogio->setText(
            m_clock.now().addMSecs(*offset).toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss")));
}

QList<QWidget*> TFrmPontootica::detailControls() const
{
    // The controls that show the current punch: hidden at start and shown by a recorded punch. The
    // receipt frame is handled on its own.
    return {Label1, Label2, Label3, DBText1, DBText2, DBText3, DBImage1};
}

void TFrmPontootica::SpeedButton2Click()
{
    guarded([this] {
        frmComprovante->hide(); // a receipt is shown only with its own punch
        // The outcome of checking and recording the typed password decides what the window does
        // next.
        const TPunchOutcome outcome = RecordPunch(*MyPonto, edtLocalizar->text());
        switch (outcome) {
        // A blank entry only refocuses the edit; every other refusal also clears it.
        case prBlank:
            showExclamation(this, Attention, QStringLiteral("Senha do Funcionario em Branco !!!"));
            edtLocalizar->setFocus();
            break;
        case prDayLimit:
            showExclamation(
                this, Attention,
                QStringLiteral("Este Funcionario já tem 04 Registros Apontados, Nesta Data !!!"));
            edtLocalizar->setFocus();
            edtLocalizar->clear();
            break;
        case prNotFound:
            showExclamation(this, Attention,
                            QStringLiteral("Senha do Funcionario não encontrada !!!"));
            edtLocalizar->setFocus();
            edtLocalizar->clear();
            break;
        case prRecorded:
            for (QWidget* control : detailControls())
                control->show();
            // Cleared after a recorded punch too, so the next employee starts from an empty edit.
            edtLocalizar->clear();
            showReceipt();
            break;
        case prRefused:
            showExclamation(this, Attention,
                            QStringLiteral("Muitas senhas não encontradas foram digitadas nesta "
                                           "estação. Aguarde um minuto e tente de novo."));
            edtLocalizar->setFocus();
            edtLocalizar->clear();
            break;
        }
        // A punch may have measured the server clock, so the label is redrawn now rather than at
        // the next tick.
        showServerClock();
    });
}

void TFrmPontootica::TSpeedButtonClick()
{
    // A local dialog, destroyed when exec returns.
    TFrmLiberacao dialog(m_dm, this);
    dialog.exec();
}

void TFrmPontootica::TSpeedButton11Click()
{
    TOpPontoFunc options(m_dm, this);
    options.exec();
}

void TFrmPontootica::btnCadastroClick()
{
    // Behind the same access code as punch correction.
    TFrmLiberacao dialog(m_dm, this, [](QWidget* parent, TDM& dm) {
        TFrmCadastro registry(dm, parent);
        registry.exec();
    });
    dialog.exec();
}

void TFrmPontootica::btnComprovantesClick()
{
    TFrmComprovantes receipts(m_dm, this);
    receipts.exec();
}

void TFrmPontootica::Panel5Click()
{
    // reject ends the dialog through done, which runs FormClose.
    reject();
}

void TFrmPontootica::autoRefresh()
{
    // While a connection waits for a silent server, the window in front says so already.
    if (!MyPonto->isOpen() || ServerGreeting::isWaiting())
        return;
    // guarded's result tells whether the refresh finished without an error; the clock is redrawn
    // either way.
    const bool ok = guarded([this] { MyPonto->refresh(); });
    showServerClock();
    if (!ok)
        refreshTimer->stop(); // reported once; this window re-reads no more
}

void TFrmPontootica::showCurrentPunch()
{
    // With no current punch the three texts are cleared and the photo is emptied.
    const PunchRow* punch = MyPonto->current();
    DBText1->setText(punch ? punch->nomefuncionario : QString());
    DBText2->setText(punch ? Formats::shortDate(punch->data) : QString());
    DBText3->setText(punch ? Formats::longTime(Formats::timeOfDay(punch->hora)) : QString());
    // Decoded once for the punch shown: a re-reading that leaves it as it was keeps the
    // picture (a large photo would otherwise be decoded again every 15 seconds).
    const PhotoShown shown{punch ? punch->id : 0, punch ? punch->dataprocessamento : QDateTime()};
    // An empty list gives id 0 and a null stamp. That differs from the initial id -1, so the first
    // call always sets the picture, here to an empty one.
    if (shown == m_photoShown)
        return;
    m_photoShown = shown;
    QPixmap photo;
    if (punch && !punch->foto.isEmpty())
        photo.loadFromData(punch->foto); // bytes that are no picture give an empty picture
    DBImage1->setPixmap(photo);
}

void TFrmPontootica::showCurrentInGrid()
{
    // -1 means no current row. It maps to an invalid index and leaves the grid's selection as it
    // is.
    const int row = MyPonto->currentRow();
    const QModelIndex index =
        row < 0 ? QModelIndex() : m_sorted->mapFromSource(MyPonto->index(row, 0));
    // The index is set only when the row differs, which keeps a grid-driven change from being set
    // back a second time.
    if (index.isValid() && CRDBGrid1->currentIndex().row() != index.row())
        CRDBGrid1->setCurrentIndex(index);
    updateStatusLine();
}

void TFrmPontootica::updateStatusLine()
{
    // A closed list, as after FormClose, shows no status at all.
    if (!MyPonto->isOpen()) {
        CRDBGrid1Status->clear();
        return;
    }
    // The position is the grid's sorted row, counted from one, over the list's count. The third
    // row of 12 reads 3/12, and no current row reads 0/12.
    const QModelIndex current = CRDBGrid1->currentIndex();
    CRDBGrid1Status->setText(QStringLiteral("%1/%2")
                                 .arg(current.isValid() ? current.row() + 1 : 0)
                                 .arg(MyPonto->count()));
}

bool TFrmPontootica::CRDBGrid1KeyDown(QKeyEvent* event)
{
    // Ctrl+Delete alone is the grid's delete-row key: no punch is deleted at the terminal.
    return event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier;
}

bool TFrmPontootica::eventFilter(QObject* watched, QEvent* event)
{
    // Resizing the detail area moves and resizes the receipt frame with it.
    if (watched == Panel3 && event->type() == QEvent::Resize)
        placeReceipt();
    if (watched == CRDBGrid1 && event->type() == QEvent::KeyPress &&
        CRDBGrid1KeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrmPontootica::done(int result)
{
    // Every way the dialog ends passes through done, so the timers stop and the list closes before
    // the base class ends the dialog.
    FormClose();
    QDialog::done(result);
}

void TFrmPontootica::FormClose()
{
    // The timers are stopped before the list closes, so no late refresh or clock tick reaches a
    // closed list.
    refreshTimer->stop();
    clockTimer->stop();
    receiptTimer->stop();
    MyPonto->close();
}
