/*
 * Shows a dialog where an employee types a password to see the receipts of their marks from the
 * last 48 hours. The receipts come from DocumentGateway and are listed in a grid, and the current
 * one is shown in full beside it. The found receipts and the employer are kept in m_receipts and
 * m_employer, which the detail view, the preview and the PDF saving all read. Grid rows match
 * m_receipts one to one. A single-shot timer, started by a consult and restarted by a preview or a
 * save, empties the list when it runs out.
 */
#include "punch/UComprovantes.h"

#include "db/AppError.h"
#include "db/Formats.h"
#include "reports/DocumentText.h"
#include "reports/Receipt.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "ui/Artwork.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title of every warning box the dialog shows.
const QString Attention = QStringLiteral("Atenção");

} // namespace

TFrmComprovantes::TFrmComprovantes(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmComprovantes"));
    setWindowTitle(Receipt::Title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal); // the previews it opens stay usable
    resize(760, 520);
    setFont(pixelFont(QStringLiteral("Arial"), 12, true));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The close panel this returns is wired to reject further down, so closing the dialog means
    // rejecting it.
    const TitleBand title = titleBand(
        this, QStringLiteral("Comprovantes das Últimas 48 Horas"), QStringLiteral("PanelFechar"),
        {.height = 40, .fontPixels = 22, .closeWidth = 46, .raisedBevel = true});
    PanelTitulo = title.band;
    PanelFechar = title.close;

    auto* form = new QWidget(this);
    form->setFixedHeight(70);
    const QFont big = pixelFont(QStringLiteral("MS Sans Serif"), 19, true);
    lblSenha = placedLabel(form, QStringLiteral("lblSenha"), QStringLiteral("Senha do Funcionario"),
                           QRect(11, 22, 0, 0), big);
    edtSenha = new QLineEdit(form);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setGeometry(230, 18, 180, 29);
    edtSenha->setMaxLength(5); // as at the punch
    makePasswordEdit(edtSenha);
    edtSenha->setFont(pixelFont(QStringLiteral("Symbol"), 19, true));
    btnConsultar =
        speedButton(form, QStringLiteral("btnConsultar"), QStringLiteral("&Consultar"),
                    Artwork::check(32), QRect(424, 12, 110, 44), Qt::ToolButtonTextBesideIcon);

    // Three columns (NSR, date, time). The rows are filled by showReceipts in the order of
    // m_receipts, so a grid row is an index into it.
    gridComprovantes = new QTableWidget(0, 3, this);
    gridComprovantes->setObjectName(QStringLiteral("gridComprovantes"));
    gridComprovantes->setHorizontalHeaderLabels(
        {QStringLiteral("NSR"), QStringLiteral("Data"), QStringLiteral("Hora")});
    gridComprovantes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridComprovantes->setSelectionMode(QAbstractItemView::SingleSelection);
    gridComprovantes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridComprovantes->verticalHeader()->hide();
    gridComprovantes->verticalHeader()->setDefaultSectionSize(22);
    gridComprovantes->setColumnWidth(0, 100);
    gridComprovantes->setColumnWidth(1, 90);
    gridComprovantes->setColumnWidth(2, 60);
    // The grid keeps a fixed width, and the detail label takes the remaining space through its
    // stretch factor in the row layout.
    gridComprovantes->setFixedWidth(270);
    gridComprovantes->setFont(pixelFont(QStringLiteral("Arial"), 12));

    lblDetalhe = new QLabel(this);
    lblDetalhe->setObjectName(QStringLiteral("lblDetalhe"));
    lblDetalhe->setTextFormat(Qt::PlainText); // names and places come from the registry
    lblDetalhe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDetalhe->setWordWrap(true);
    lblDetalhe->setTextInteractionFlags(Qt::NoTextInteraction);
    lblDetalhe->setFont(pixelFont(QStringLiteral("Arial"), 12));
    lblDetalhe->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblDetalhe->setMargin(8);

    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(11, 0, 11, 0);
    lists->addWidget(gridComprovantes);
    lists->addWidget(lblDetalhe, 1);

    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao->setTextFormat(Qt::PlainText);
    lblSituacao->setFont(pixelFont(QStringLiteral("Arial"), 12));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(11, 4, 11, 8);
    buttons->addWidget(lblSituacao, 1);
    btnVisualizar = speedButton(
        this, QStringLiteral("btnVisualizar"), QStringLiteral("&Visualizar e imprimir"),
        Artwork::document(QSize(24, 28)), QRect(0, 0, 180, 40), Qt::ToolButtonTextBesideIcon);
    btnSalvar =
        speedButton(this, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar PDF"),
                    Artwork::receipt(28), QRect(0, 0, 130, 40), Qt::ToolButtonTextBesideIcon);
    // Each button keeps the size speedButton gave it, so the layout does not stretch it.
    for (QToolButton* button : {btnVisualizar, btnSalvar}) {
        button->setFixedSize(button->size());
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(PanelTitulo);
    layout->addWidget(form);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    ignoreEnterAndEscape(this); // Enter in the password consults, nothing else
    // Start restarts a running timer, so each use pushes the clearing back by a full ClearAfterMs.
    clearTimer = new QTimer(this);
    clearTimer->setSingleShot(true);
    clearTimer->setInterval(ClearAfterMs);

    connect(PanelFechar, &Panel::clicked, this, &QDialog::reject);
    connect(btnConsultar, &QToolButton::clicked, this, &TFrmComprovantes::btnConsultarClick);
    connect(edtSenha, &QLineEdit::returnPressed, this, &TFrmComprovantes::btnConsultarClick);
    connect(btnVisualizar, &QToolButton::clicked, this, &TFrmComprovantes::btnVisualizarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TFrmComprovantes::btnSalvarClick);
    connect(clearTimer, &QTimer::timeout, this, &TFrmComprovantes::clearReceipts);
    // The signal's cell arguments are dropped; showCurrent reads the grid's current row itself.
    connect(gridComprovantes, &QTableWidget::currentCellChanged, this,
            &TFrmComprovantes::showCurrent);
    // The dialog opens with no situation text, both buttons disabled and the hint in the detail
    // label.
    showReceipts({});
    edtSenha->setFocus();
}

TFrmComprovantes::~TFrmComprovantes() = default;

void TFrmComprovantes::btnConsultarClick()
{
    guarded([this] {
        const ReceiptLookup lookup = DocumentGateway(m_dm).receipts(edtSenha->text());
        // The password is cleared and refocused as soon as the lookup returns, whatever its
        // outcome, so it does not stay typed.
        edtSenha->clear();
        edtSenha->setFocus();
        // Outcome 0 (blank) keeps whatever list was shown, while 2 (not found) and 4 (refused)
        // empty it before warning. Any other outcome falls through and shows the receipts.
        switch (lookup.outcome) {
        case 0:
            showExclamation(this, Attention, QStringLiteral("Senha do Funcionario em Branco !!!"));
            return;
        case 2:
            showReceipts({});
            showExclamation(this, Attention,
                            QStringLiteral("Senha do Funcionario não encontrada !!!"));
            return;
        case 4:
            showReceipts({});
            showExclamation(this, Attention,
                            QStringLiteral("Muitas senhas não encontradas foram digitadas nesta "
                                           "estação. Aguarde um minuto e tente de novo."));
            return;
        }
        // The employer is read only after a successful lookup. It stays in m_employer after the
        // list is cleared and is replaced by the next consult.
        m_employer = DocumentGateway(m_dm).employer();
        showReceipts(lookup.receipts, true);
        clearTimer->start();
    });
}

void TFrmComprovantes::showReceipts(const QVector<PunchReceipt>& receipts, bool consulted)
{
    // m_receipts must be replaced before the grid changes, because changing the current cell calls
    // showCurrent, which indexes m_receipts.
    m_receipts = receipts;
    // Dropping to zero rows first removes every item of the previous list and leaves no current
    // cell, so setting the new one below always counts as a change.
    gridComprovantes->setRowCount(0);
    gridComprovantes->setRowCount(static_cast<int>(receipts.size()));
    for (int row = 0; row < receipts.size(); ++row) {
        const PunchReceipt& receipt = receipts[row];
        // The NSR is zero-padded to 9 digits, so 1234 is shown as 000001234.
        const QString cells[] = {QStringLiteral("%1").arg(receipt.nsr, 9, 10, QLatin1Char('0')),
                                 Formats::shortDate(receipt.date),
                                 DocumentText::clock(receipt.time)};
        for (int column = 0; column < 3; ++column)
            gridComprovantes->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // The last receipt becomes current, which fills the detail label through the
    // currentCellChanged signal.
    if (!receipts.isEmpty())
        gridComprovantes->setCurrentCell(static_cast<int>(receipts.size()) - 1, 0);
    // Without a consult the text stays empty, which tells the opening and cleared states apart
    // from a consult that found nothing.
    lblSituacao->setText(
        !consulted           ? QString()
        : receipts.isEmpty() ? QStringLiteral("Nenhuma marcação nas últimas 48 horas.")
        : receipts.size() == 1
            ? QStringLiteral("1 comprovante nas últimas 48 horas.")
            : QStringLiteral("%1 comprovantes nas últimas 48 horas.").arg(receipts.size()));
    btnVisualizar->setEnabled(!receipts.isEmpty());
    btnSalvar->setEnabled(!receipts.isEmpty());
    // When the list is empty no cell becomes current, so the detail label is refreshed here
    // directly.
    showCurrent();
}

void TFrmComprovantes::showCurrent()
{
    const int row = gridComprovantes->currentRow();
    // The row is -1 when the grid is empty; checking it against m_receipts also guards any row the
    // grid holds beyond the list.
    if (row < 0 || row >= m_receipts.size()) {
        lblDetalhe->setText(QStringLiteral("Digite a senha e clique em Consultar para ver os "
                                           "comprovantes das suas marcações das últimas 48 "
                                           "horas."));
        return;
    }
    // The receipt title, a blank line, then one "label: value" line for each field.
    QStringList lines{Receipt::Title, QString()};
    for (const auto& [label, value] : Receipt::fields(m_receipts[row], m_employer))
        lines << label + QStringLiteral(": ") + value;
    lblDetalhe->setText(lines.join(u'\n'));
}

void TFrmComprovantes::btnVisualizarClick()
{
    if (m_receipts.isEmpty())
        return;
    // Restarting the countdown keeps the list from being cleared while the employee is using it.
    clearTimer->start();
    ReportPreview::open(Receipt::pages(m_receipts, m_employer), Receipt::Title,
                        Receipt::pageLayout(), Receipt::fileName(m_receipts));
}

void TFrmComprovantes::btnSalvarClick()
{
    if (m_receipts.isEmpty())
        return;
    clearTimer->start();
    // The suggested path is the documents folder plus the receipts' file name. An empty result
    // means the choice was cancelled, and nothing is written.
    const QString path =
        chooseFileToWrite(this, FileWriter::Anyone, QStringLiteral("Salvar comprovantes em PDF"),
                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              u'/' + Receipt::fileName(m_receipts),
                          QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // A failed write is reported with the path that was chosen.
    if (!path.isEmpty() && !ReportPainter::writePdf(path, Receipt::pages(m_receipts, m_employer),
                                                    Receipt::Title, Receipt::pageLayout()))
        reportError(QStringLiteral("Não foi possível gravar %1").arg(path));
}

void TFrmComprovantes::clearReceipts()
{
    // This runs when the timer fires. Passing consulted as false also blanks the situation text
    // and disables both buttons.
    showReceipts({});
}
