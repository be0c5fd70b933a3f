#include "correction/UAlteracaoPonto.h"

#include "correction/DaySheetModel.h"
#include "correction/PunchEditModel.h"
#include "correction/UApuracao.h"
#include "correction/UHistorico.h"
#include "db/EmployeeList.h"
#include "db/Journal.h"
#include "db/UDm.h"
#include "timesheet/ApuracaoSource.h"
#include "timesheet/DaySheetBuilder.h"
#include "timesheet/DaySheetCsv.h"
#include "ui/Artwork.h"
#include "ui/EmployeeLookupEdit.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// The punch grid highlights its current cell and nothing else. A click first makes the cell
// under the mouse current, which may drop an untouched new row above it and move the rows up;
// the highlight then stays with the punch clicked, the one that Edit, Post and the deletions
// act on, instead of landing on whatever row came under the mouse.
class PunchGrid : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&,
                                                         const QEvent*) const override
    {
        return QItemSelectionModel::NoUpdate;
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
};

QTableView* grid(QTableView* view, const QString& name, QRect geometry)
{
    view->setObjectName(name);
    view->setGeometry(geometry);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->verticalHeader()->setDefaultSectionSize(20);
    return view;
}

// Typing into a cell puts the punch into edit at once, as a data grid does, so Post and
// Cancel apply to what is being typed.
class EditingDelegate : public QStyledItemDelegate
{
public:
    EditingDelegate(PunchEditModel* model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        m_model->edit();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    PunchEditModel* m_model;
};

} // namespace

TFrmAlteracaoPonto::TFrmAlteracaoPonto(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmAlteracaoPonto"));
    setWindowTitle(QStringLiteral("Tresk Sistemas 10 5550-0101 / 5550-0102 / 5550-0103"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal); // over the release dialog, not over the report previews
    resize(950, 724);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    tbponto = new PunchEditModel(m_dm, this);
    myPontoTmp = new DaySheetModel(this);
    myCarro = new EmployeeList(m_dm, this);

    buildTitle();
    buildPunchGrid();
    buildNavigator();
    buildDaySheetGrid();
    buildSearchBand();
    ignoreEnterAndEscape(this); // Esc cancels an edit in the punch grid, nothing elsewhere

    setTabOrder(DTI, DTF);
    setTabOrder(DTF, RxLookupEdit1);
    setTabOrder(RxLookupEdit1, TSpeedButton);

    connectHandlers();
    FormCreate();
}

void TFrmAlteracaoPonto::buildTitle()
{
    const TitleBand title =
        titleBand(this, QStringLiteral("Alteração Ponto do Funcionário"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
}

void TFrmAlteracaoPonto::buildPunchGrid()
{
    CRDBGrid1 = grid(new PunchGrid(this), QStringLiteral("CRDBGrid1"), QRect(5, 56, 937, 207));
    CRDBGrid1->setModel(tbponto);
    CRDBGrid1->setItemDelegate(new EditingDelegate(tbponto, CRDBGrid1));
    CRDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    CRDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    const int punchWidths[] = {84, 64, 599, 92};
    for (int column = 0; column < 4; ++column)
        CRDBGrid1->setColumnWidth(column, punchWidths[column]);
    CRDBGrid1->installEventFilter(this);
    popmenu1 = new QMenu(CRDBGrid1);
    popmenu1->setObjectName(QStringLiteral("popmenu1"));
    ExcluirRegistro1 = popmenu1->addAction(QStringLiteral("Excluir Registro"));
    ExcluirRegistro1->setObjectName(QStringLiteral("ExcluirRegistro1"));
    CRDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CRDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popmenu1->popup(CRDBGrid1->viewport()->mapToGlobal(at)); });
}

void TFrmAlteracaoPonto::buildNavigator()
{
    JvDBNavigator1 = new QWidget(this);
    JvDBNavigator1->setObjectName(QStringLiteral("JvDBNavigator1"));
    JvDBNavigator1->setGeometry(2, 260, 224, 25);
    JvDBNavigator1->setCursor(Qt::PointingHandCursor);
    auto* navLayout = new QHBoxLayout(JvDBNavigator1);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    const auto navButton = [&](const QString& name, const QIcon& icon, const QString& hint) {
        auto* button = new QToolButton(JvDBNavigator1);
        button->setObjectName(name);
        button->setIcon(icon);
        button->setToolTip(hint);
        button->installEventFilter(this); // hints are set but not shown
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        navLayout->addWidget(button);
        return button;
    };
    navEdit =
        navButton(QStringLiteral("Edit"), Artwork::pencil(18), QStringLiteral("Editar Registro"));
    navPost =
        navButton(QStringLiteral("Post"), Artwork::check(18), QStringLiteral("Salvar Editar"));
    navCancel =
        navButton(QStringLiteral("Cancel"), Artwork::cross(18), QStringLiteral("Cancelar Editar"));
    navRefresh =
        navButton(QStringLiteral("Refresh"), style()->standardIcon(QStyle::SP_BrowserReload),
                  QStringLiteral("Atualizar Registro"));

    // Above the day sheet it exports, at the right end of the navigator's strip.
    SpeedButtonApuracao = speedButton(this, QStringLiteral("SpeedButtonApuracao"),
                                      QStringLiteral("&Apuração"), Artwork::databaseSearch(18),
                                      QRect(510, 264, 140, 22), Qt::ToolButtonTextBesideIcon);
    SpeedButtonHistorico = speedButton(this, QStringLiteral("SpeedButtonHistorico"),
                                       QStringLiteral("&Histórico"), Artwork::databaseSearch(18),
                                       QRect(656, 264, 140, 22), Qt::ToolButtonTextBesideIcon);
    SpeedButtonPlanilha = speedButton(
        this, QStringLiteral("SpeedButtonPlanilha"), QStringLiteral("&Exportar planilha"),
        Artwork::spreadsheet(18), QRect(802, 264, 140, 22), Qt::ToolButtonTextBesideIcon);
}

void TFrmAlteracaoPonto::buildDaySheetGrid()
{
    CRDBGrid2 = grid(new QTableView(this), QStringLiteral("CRDBGrid2"), QRect(0, 286, 937, 379));
    CRDBGrid2->setModel(myPontoTmp);
    CRDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    CRDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int sheetWidths[] = {84, 93, 109, 111, 104};
    for (int column = 0; column < 5; ++column)
        CRDBGrid2->setColumnWidth(column, sheetWidths[column]);
}

void TFrmAlteracaoPonto::buildSearchBand()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Digite os Dados para a Consulta:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 724 - 59, 950, 59);
    const QFont bold13 = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    LabelOpPagarTipoAberto =
        placedLabel(GroupBox1, QStringLiteral("LabelOpPagarTipoAberto"),
                    QStringLiteral("Nome do Funcionario"), QRect(8, 16, 0, 0), bold13);
    RxLookupEdit1 = new EmployeeLookupEdit(myCarro, GroupBox1);
    RxLookupEdit1->setObjectName(QStringLiteral("RxLookupEdit1"));
    RxLookupEdit1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13));
    RxLookupEdit1->setGeometry(8, 32, 393, 24);
    Label2 = placedLabel(GroupBox1, QStringLiteral("Label2"), QStringLiteral("Data Inicial"),
                         QRect(416, 16, 0, 0), bold13);
    DTI = datePicker(GroupBox1, QStringLiteral("DTI"), QRect(408, 32, 89, 21));
    Label3 = placedLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Data Final"),
                         QRect(520, 16, 0, 0), bold13);
    DTF = datePicker(GroupBox1, QStringLiteral("DTF"), QRect(512, 32, 89, 21));
    TSpeedButton = speedButton(GroupBox1, QStringLiteral("TSpeedButton"),
                               QStringLiteral("&Pesquisa"), Artwork::databaseSearch(24),
                               QRect(605, 16, 110, 37), Qt::ToolButtonTextBesideIcon);
    Label1 = placedLabel(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Total de Horas"),
                         QRect(729, 24, 0, 0), pixelFont(QStringLiteral("Arial"), 16, true));
    Label4 = placedLabel(GroupBox1, QStringLiteral("Label4"), {}, QRect(856, 24, 0, 0),
                         pixelFont(QStringLiteral("Arial"), 19, true));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TFrmAlteracaoPonto::connectHandlers()
{
    connect(Panel5, &Panel::clicked, this, &TFrmAlteracaoPonto::Panel5Click);
    connect(TSpeedButton, &QToolButton::clicked, this, &TFrmAlteracaoPonto::TSpeedButtonClick);
    connect(SpeedButtonHistorico, &QToolButton::clicked, this,
            &TFrmAlteracaoPonto::SpeedButtonHistoricoClick);
    connect(SpeedButtonApuracao, &QToolButton::clicked, this,
            &TFrmAlteracaoPonto::SpeedButtonApuracaoClick);
    tbponto->setReasonAsker([this](PunchEditModel::Change change) { return askReason(change); });
    connect(SpeedButtonPlanilha, &QToolButton::clicked, this,
            &TFrmAlteracaoPonto::SpeedButtonPlanilhaClick);
    connect(ExcluirRegistro1, &QAction::triggered, this,
            &TFrmAlteracaoPonto::ExcluirRegistro1Click);
    connect(navEdit, &QToolButton::clicked, this, [this] { tbponto->edit(); });
    connect(navPost, &QToolButton::clicked, this, [this] {
        postPendingEdit();
        showCurrentPunch();
    });
    connect(navCancel, &QToolButton::clicked, this, &TFrmAlteracaoPonto::cancelEdit);
    connect(navRefresh, &QToolButton::clicked, this, [this] {
        guarded([this] { tbponto->refresh(); });
        showCurrentPunch();
    });
    connect(tbponto, &PunchEditModel::stateChanged, this, &TFrmAlteracaoPonto::updateNavigator);
    connect(tbponto, &PunchEditModel::valueRefused, this, [this](const QString& text) {
        m_refused = true;
        reportError(text);
    });
    connect(tbponto, &PunchEditModel::changedElsewhere, this, [this] {
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("Esta batida foi alterada ou excluída em outra estação. "
                                       "As batidas foram lidas novamente; confira antes de "
                                       "alterar de novo."));
    });
    connect(myCarro, &EmployeeList::refreshFailed, this, &reportError);
    connect(tbponto, &QAbstractItemModel::modelReset, this, &TFrmAlteracaoPonto::updateNavigator);
    connect(CRDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid())
                    return;
                // Leaving a row posts its edit, as the data grid does.
                m_syncing = true;
                guarded([&] { tbponto->moveTo(current.row()); });
                m_syncing = false;
                showCurrentPunch();
            });
}

void TFrmAlteracaoPonto::FormCreate()
{
    guarded([this] { myCarro->open(); });
    RxLookupEdit1->setCurrentIndex(-1);
    RxLookupEdit1->setEditText({});
    DTI->setDate(QDate::currentDate());
    DTF->setDate(QDate::currentDate());
    Label4->hide();
    Label1->hide();
    SpeedButtonPlanilha->setEnabled(false);  // nothing to export before a search with punches
    SpeedButtonHistorico->setEnabled(false); // nor a history before a search
    SpeedButtonApuracao->setEnabled(false);
    updateNavigator();
    DTI->setFocus();
}

void TFrmAlteracaoPonto::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Panel1->setGeometry(0, 0, width(), 50);
    GroupBox1->setGeometry(0, height() - 59, width(), 59);
    placeTotal();
}

void TFrmAlteracaoPonto::placeTotal()
{
    // Right-aligned to the group box's edge and growing leftwards, so a total of up to
    // 99999:59:59 shows whole; its caption keeps clear of it.
    constexpr int Left = 856, CaptionLeft = 729, Margin = 4, Gap = 6;
    const int right = GroupBox1->width() - Margin;
    const int width = std::max(right - Left, Label4->sizeHint().width());
    Label4->setGeometry(right - width, 24, width, Label4->sizeHint().height());
    Label1->move(std::min(CaptionLeft, Label4->x() - Gap - Label1->width()), Label1->y());
}

void TFrmAlteracaoPonto::TSpeedButtonClick()
{
    // An edit in progress is saved first, as leaving the row would; if that fails the search
    // does not run and the row stays in edit.
    if (!postPendingEdit())
        return;
    guarded([this] {
        // A list that could not be read at opening is read now; if it still cannot be, the
        // search stops here, before anything is emptied.
        myCarro->openIfClosed();
        const int code = myCarro->currentCode();
        const QString name = myCarro->currentName(); // the chosen employee's own name
        const DaySheet sheet = DaySheetBuilder(m_dm).build(code, name, DTI->date(), DTF->date(),
                                                           DaySheetVariant::Correction);
        // The view picks a current cell of its own on a reset; the query's last row wins.
        m_syncing = true;
        tbponto->setRows(sheet.punches, code, DTI->date(), DTF->date());
        m_syncing = false;
        CRDBGrid1->setCurrentIndex({});
        myPontoTmp->setRows(sheet.rows);
        m_searched = {code, name, sheet.rows, sheet.periodTotal,
                      ApuracaoSource::compute(m_dm, code, DTI->date(), DTF->date())};
        SpeedButtonPlanilha->setEnabled(!sheet.rows.isEmpty());
        m_searchFirst = DTI->date();
        m_searchLast = DTF->date();
        SpeedButtonHistorico->setEnabled(true);
        SpeedButtonApuracao->setEnabled(true);
        if (!sheet.rows.isEmpty()) {
            const QModelIndex last = myPontoTmp->index(myPontoTmp->rowCount() - 1, 0);
            CRDBGrid2->setCurrentIndex(last);
            QTimer::singleShot(0, CRDBGrid2, [this, last] { CRDBGrid2->scrollTo(last); });
        }
        if (sheet.hadPunches) {
            tothorasrel = sheet.periodTotal;
            Label4->setText(tothorasrel);
            placeTotal();
            Label4->show();
            Label1->show();
        }
        showCurrentPunch();
    });
}

void TFrmAlteracaoPonto::showCurrentPunch()
{
    const int row = tbponto->currentRow();
    const QModelIndex shown = CRDBGrid1->currentIndex();
    if (row < 0 || row >= tbponto->count() || (shown.isValid() && shown.row() == row))
        return;
    m_syncing = true;
    CRDBGrid1->setCurrentIndex(tbponto->index(row, shown.isValid() ? shown.column() : 0));
    m_syncing = false;
    // After a reset the grid lays out its rows later; scroll once it has.
    QTimer::singleShot(0, CRDBGrid1, [this] { CRDBGrid1->scrollTo(CRDBGrid1->currentIndex()); });
}

std::optional<QString> TFrmAlteracaoPonto::askReason(PunchEditModel::Change change)
{
    const QString what = change == PunchEditModel::Change::Inserted  ? QStringLiteral("inclusão")
                         : change == PunchEditModel::Change::Deleted ? QStringLiteral("exclusão")
                                                                     : QStringLiteral("alteração");
    for (;;) {
        const std::optional<QString> typed = messages().askText(
            this, QStringLiteral("Motivo da %1").arg(what),
            QStringLiteral("Informe o motivo da %1 desta batida (de 5 a 150 caracteres):")
                .arg(what));
        if (!typed)
            return std::nullopt;
        const QString reason = typed->trimmed();
        // Counted as the server counts characters.
        const qsizetype length = reason.toUcs4().size();
        if (length >= 5 && length <= 150)
            return reason;
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("O motivo precisa ter de 5 a 150 caracteres."));
    }
}

void TFrmAlteracaoPonto::SpeedButtonHistoricoClick()
{
    // What was saved of an edit in progress shows in the history too.
    if (!postPendingEdit())
        return;
    guarded([this] {
        const QVector<JournalEntry> entries =
            Journal::history(m_dm, m_searched.code, m_searchFirst, m_searchLast);
        TFrmHistorico history(m_searched.name, m_searchFirst, m_searchLast, entries, this);
        history.exec();
    });
}

void TFrmAlteracaoPonto::SpeedButtonApuracaoClick()
{
    // What was saved of an edit in progress counts too.
    if (!postPendingEdit())
        return;
    guarded([this] {
        const ApuracaoResult result =
            ApuracaoSource::compute(m_dm, m_searched.code, m_searchFirst, m_searchLast);
        TFrmApuracao apuracao(m_searched.name, m_searchFirst, m_searchLast, result, this);
        apuracao.exec();
    });
}

void TFrmAlteracaoPonto::ExcluirRegistro1Click()
{
    const auto answer = messages().show({nullptr, QMessageBox::Question, QStringLiteral("Exclusão"),
                                         QStringLiteral("Deseja excluir este registro?"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    guarded([this] { tbponto->deleteCurrent(); });
    showCurrentPunch();
}

bool TFrmAlteracaoPonto::CRDBGrid1KeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // An open cell editor takes Esc itself (the typed text goes); here the row's edit goes.
        cancelEdit();
        return true;
    }
    if (event->key() == Qt::Key_Delete && (mods & Qt::ControlModifier) &&
        !(mods & Qt::AltModifier)) {
        if (!tbponto->isOpen() || tbponto->count() == 0)
            return true; // the grid's own key asks nothing on a closed or empty grid
        const auto answer =
            messages().show({this, QMessageBox::Question, QStringLiteral("Confirmação"),
                             QStringLiteral("Delete record?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
        if (answer == QMessageBox::Ok) {
            guarded([this] { tbponto->deleteCurrent(); });
            showCurrentPunch();
        }
        return true;
    }
    if (!tbponto->isOpen()) {
        if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier)
            showExclamation(this, QStringLiteral("Atenção"),
                            QStringLiteral("Pesquise o funcionário antes de incluir uma batida: "
                                           "ela é gravada para o funcionário da pesquisa."));
        return false;
    }
    if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        guarded([this] { tbponto->insertAt(std::max(0, tbponto->currentRow())); });
        showCurrentPunch();
        return true;
    }
    if (event->key() == Qt::Key_Down && mods == Qt::NoModifier &&
        tbponto->currentRow() == tbponto->count() - 1 &&
        tbponto->state() != PunchEditModel::Insert) {
        // Down past the last row appends a new one.
        guarded([this] { tbponto->insertAt(tbponto->count()); });
        showCurrentPunch();
        return true;
    }
    return false;
}

bool TFrmAlteracaoPonto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->parent() == JvDBNavigator1)
        return true; // hint display is off
    if (watched == CRDBGrid1 && event->type() == QEvent::KeyPress &&
        CRDBGrid1KeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrmAlteracaoPonto::updateNavigator()
{
    const bool open = tbponto->isOpen();
    const bool editing = tbponto->state() != PunchEditModel::Browse;
    navEdit->setEnabled(open && !editing && tbponto->count() > 0);
    navPost->setEnabled(editing);
    navCancel->setEnabled(editing);
    navRefresh->setEnabled(open);
}

void TFrmAlteracaoPonto::Panel5Click()
{
    reject();
}

void TFrmAlteracaoPonto::SpeedButtonPlanilhaClick()
{
    // The rows and the apuração this window's last search read: the shared work table may
    // hold another build's rows by now.
    const QString path = chooseSpreadsheetFile(this, FileWriter::Supervisor);
    if (!path.isEmpty())
        guarded([&] { DaySheetCsv::write(path, {m_searched}); });
}

void TFrmAlteracaoPonto::done(int result)
{
    // Closing is leaving the row: an edit is saved first, and the window stays when that
    // fails (Esc or Cancel then lets the user close without saving).
    if (!postPendingEdit())
        return;
    FormClose();
    QDialog::done(result);
}

bool TFrmAlteracaoPonto::postPendingEdit()
{
    // A cell still being typed into is taken first.
    m_refused = false;
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor->parentWidget() == CRDBGrid1->viewport()) {
        QMetaObject::invokeMethod(CRDBGrid1, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(
            CRDBGrid1, "closeEditor", Q_ARG(QWidget*, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    if (m_refused)
        return false; // the conversion message was shown; the row stays in edit
    bool posted = false;
    guarded([&] { posted = tbponto->post(); });
    return posted; // false after a change elsewhere too: the user sees the rows read again
}

void TFrmAlteracaoPonto::cancelEdit()
{
    tbponto->cancel();
    showCurrentPunch();
}

void TFrmAlteracaoPonto::FormClose()
{
    myCarro->close();
}
