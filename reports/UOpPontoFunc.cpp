/*
 * Options dialog for the period punch report: the user picks one employee, or checks everyone,
 * plus a date range. From there they can open the report's preview, export the same day sheets
 * with their computations to a spreadsheet file, or open the Espelho preview. Day sheets come from
 * DaySheetBuilder for one employee, or from PeriodSheets for everyone, built one by one under a
 * cancellable progress window. The employee list MyCarro is opened on the first show and closed in
 * done. Each action disables its buttons while it runs and enables them again afterwards.
 */
#include "reports/UOpPontoFunc.h"

#include "db/EmployeeList.h"
#include "db/Journal.h"
#include "db/UDm.h"
#include "reports/EspelhoSource.h"
#include "reports/ReportPreview.h"
#include "reports/URptPonto.h"
#include "timesheet/ApuracaoSource.h"
#include "timesheet/DaySheetBuilder.h"
#include "timesheet/DaySheetCsv.h"
#include "timesheet/PeriodSheets.h"
#include "ui/Artwork.h"
#include "ui/EmployeeLookupEdit.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

// The constructor sets this and the destructor clears it only when it still points at that dialog,
// so an older dialog's destruction does not wipe a newer dialog's pointer.
TOpPontoFunc* OpPontoFunc = nullptr;

TOpPontoFunc::TOpPontoFunc(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    OpPontoFunc = this;
    setObjectName(QStringLiteral("OpPontoFunc"));
    setWindowTitle(QStringLiteral("Opção de Relatorio Funcionario no Periodo"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal); // the previews it opens stay usable
    resize(580, 113);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    // The employee list is a child of the dialog and feeds the lookup edit; FormShow opens it and
    // FormClose closes it.
    MyCarro = new EmployeeList(m_dm, this);
    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    OpPagarTipoAberto = placedLabel(this, QStringLiteral("OpPagarTipoAberto"),
                                    QStringLiteral("Nome do Funcionario"), QRect(8, 8, 0, 0), bold);
    Label2 = placedLabel(this, QStringLiteral("Label2"), QStringLiteral("Data Inicial"),
                         QRect(376, 8, 0, 0), bold);
    Label3 = placedLabel(this, QStringLiteral("Label3"), QStringLiteral("Data Final"),
                         QRect(480, 8, 0, 0), bold);
    RxLookupEdit1 = new EmployeeLookupEdit(MyCarro, this);
    RxLookupEdit1->setObjectName(QStringLiteral("RxLookupEdit1"));
    RxLookupEdit1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13));
    RxLookupEdit1->setGeometry(8, 24, 353, 22);
    DTI = datePicker(this, QStringLiteral("DTI"), QRect(368, 24, 89, 21));
    DTF = datePicker(this, QStringLiteral("DTF"), QRect(472, 24, 89, 21));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(376, 64, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(480, 64, 75, 25);
    BitBtn2->setAutoDefault(false);

    CheckBoxTodos = new QCheckBox(QStringLiteral("Todos os funcionários"), this);
    CheckBoxTodos->setObjectName(QStringLiteral("CheckBoxTodos"));
    CheckBoxTodos->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13));
    CheckBoxTodos->move(8, 52);
    CheckBoxTodos->adjustSize();
    BitBtnPlanilha =
        new QPushButton(Artwork::spreadsheet(16), QStringLiteral("&Exportar planilha"), this);
    BitBtnPlanilha->setObjectName(QStringLiteral("BitBtnPlanilha"));
    BitBtnPlanilha->setGeometry(240, 64, 125, 25);
    BitBtnPlanilha->setAutoDefault(false);
    BitBtnEspelho = new QPushButton(Artwork::document(QSize(14, 16)),
                                    QStringLiteral("Espe&lho de ponto"), this);
    BitBtnEspelho->setObjectName(QStringLiteral("BitBtnEspelho"));
    BitBtnEspelho->setGeometry(8, 80, 140, 25);
    BitBtnEspelho->setAutoDefault(false);

    // The controls of the first version keep their order; the new ones come after them.
    setTabOrder(RxLookupEdit1, DTI);
    setTabOrder(DTI, DTF);
    setTabOrder(DTF, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, CheckBoxTodos);
    setTabOrder(CheckBoxTodos, BitBtnPlanilha);
    setTabOrder(BitBtnPlanilha, BitBtnEspelho);

    // Checking everyone disables the single-employee lookup; the actions read the checkbox, not
    // the lookup's enabled state.
    connect(CheckBoxTodos, &QCheckBox::toggled, RxLookupEdit1,
            [this](bool everyone) { RxLookupEdit1->setEnabled(!everyone); });
    connect(BitBtn1, &QPushButton::clicked, this, &TOpPontoFunc::BitBtn1Click);
    connect(BitBtnPlanilha, &QPushButton::clicked, this, &TOpPontoFunc::BitBtnPlanilhaClick);
    connect(BitBtnEspelho, &QPushButton::clicked, this, &TOpPontoFunc::BitBtnEspelhoClick);
    // List refresh failures are passed to reportError.
    connect(MyCarro, &EmployeeList::refreshFailed, this, &reportError);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
    // Both dates start at today, so a fresh dialog covers one day.
    FormCreate();
}

TOpPontoFunc::~TOpPontoFunc()
{
    if (OpPontoFunc == this)
        OpPontoFunc = nullptr;
}

void TOpPontoFunc::FormCreate()
{
    DTI->setDate(QDate::currentDate());
    DTF->setDate(QDate::currentDate());
    RxLookupEdit1->setFocus();
}

void TOpPontoFunc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows keep the open list and the chosen
    // employee.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TOpPontoFunc::FormShow()
{
    guarded([this] { MyCarro->open(); });
    // No employee is chosen at first: index -1 and an empty text.
    RxLookupEdit1->setCurrentIndex(-1);
    RxLookupEdit1->setEditText({});
}

// Every close, whether by OK, Cancel, Esc or the window's close button, passes through done, so
// the list is closed before the dialog finishes.
void TOpPontoFunc::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TOpPontoFunc::FormClose()
{
    MyCarro->close();
}

void TOpPontoFunc::BitBtn1Click()
{
    // The window closes after OK whatever the build gives, failures included.
    setResult(QDialog::Accepted);
    BitBtn1->setEnabled(false); // one run at a time, while the progress window lets events in
    // A preview opened by either report path has no parent, so it stays open after this dialog
    // closes.
    guarded([this] { CheckBoxTodos->isChecked() ? everyEmployeeReport() : oneEmployeeReport(); });
    BitBtn1->setEnabled(true);
    accept();
}

EmployeeSheet TOpPontoFunc::currentEmployeeSheet()
{
    // A list that could not be read at opening is read now; if it still cannot be, nothing is
    // built or emptied.
    MyCarro->openIfClosed();
    // The employee is the list's current one; its name goes into the rows and the title.
    const int code = MyCarro->currentCode();
    const QString name = MyCarro->currentName();
    // Built with the Report variant over DTI to DTF; the period total comes back alongside the
    // rows.
    const DaySheet sheet =
        DaySheetBuilder(m_dm).build(code, name, DTI->date(), DTF->date(), DaySheetVariant::Report);
    return {code, name, sheet.rows, sheet.periodTotal};
}

void TOpPontoFunc::oneEmployeeReport()
{
    const EmployeeSheet sheet = currentEmployeeSheet();
    // An employee with no punches in the period gets no preview and no message.
    if (sheet.rows.isEmpty())
        return; // no punches in the period
    // The period total is kept on the dialog as the last build's text, then handed to the report
    // for its summary.
    tothorasrel = sheet.periodTotal;
    // The report object is local; the preview it opens keeps its own pages, so the preview
    // survives this return.
    TRptPonto report(m_dm);
    report.ponto = sheet.rows;
    report.RLLabel1 = ReportLayout::employeeLine(sheet.name);
    report.RLLabel2 = ReportLayout::periodLine(DTI->date(), DTF->date());
    report.tothorasrel = tothorasrel;
    report.Preview();
}

void TOpPontoFunc::everyEmployeeReport()
{
    PeriodSheets everyone(m_dm, DTI->date(), DTF->date());
    // An empty list after a complete build means nobody punched in the period; left-out names
    // alone open nothing.
    if (!buildEveryone(everyone) || everyone.sheets().isEmpty())
        return; // cancelled, or nobody has punches: nothing opens
    TRptPonto report(m_dm);
    // Journal::end is read after the builds, so the printed sequence number and hash are those at
    // the moment the document is made.
    report.PreviewDocument(DTI->date(), DTF->date(), everyone.sheets(), everyone.leftOut(),
                           Journal::end(m_dm));
}

bool TOpPontoFunc::buildEveryone(PeriodSheets& sheets)
{
    sheets.start();
    // Nobody to build: returns true with no progress window, and the caller then finds no sheets.
    if (sheets.atEnd())
        return true;
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("ProgressTodos"));
    progress.setWindowTitle(QStringLiteral("Todos os funcionários"));
    auto* label = new QLabel(&progress);
    label->setTextFormat(Qt::PlainText); // it shows names
    label->setMinimumWidth(380);
    progress.setLabel(label);
    progress.setCancelButtonText(QStringLiteral("Cancelar"));
    progress.setWindowModality(Qt::WindowModal);
    // No auto close or reset: the window stays up until the loop ends, and wasCanceled keeps its
    // answer for the final check.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    // Progress counts finished employees, from 0 up to total.
    progress.setRange(0, sheets.total());
    // Through the dialog, which grows to a longer text.
    const auto tell = [&](const QString& what) {
        progress.setLabelText(QStringLiteral("%1 de %2 funcionários prontos.\n%3")
                                  .arg(sheets.done())
                                  .arg(sheets.total())
                                  .arg(what));
    };
    // beforeRetry captures tell and progress, which die with this call, so the guard clears it on
    // every exit, including cancel and a throw.
    const auto forget = qScopeGuard([&] { sheets.beforeRetry = {}; }); // it refers to locals
    // Called before each retry with the attempt number, e.g. 2 of Attempts; processEvents keeps
    // the window drawn and lets Cancel be pressed while waiting.
    sheets.beforeRetry = [&](int attempt) {
        tell(QStringLiteral("Outra estação está montando um quadro de horas.\n"
                            "Nova tentativa (%1 de %2)…")
                 .arg(attempt)
                 .arg(PeriodSheets::Attempts));
        QCoreApplication::processEvents();
    };
    progress.setValue(0);
    while (!sheets.atEnd()) {
        // next() names the employee about to be built, before buildNext does the work.
        tell(QStringLiteral("Montando o quadro de horas de ") + sheets.next().name);
        // Between two builds the windows answer, and a Cancel pressed meanwhile stops here.
        QCoreApplication::processEvents();
        // Cancel stops the loop before the next build; the caller treats false as nothing to show,
        // whatever was already built.
        if (progress.wasCanceled())
            return false;
        sheets.buildNext();
        progress.setValue(sheets.done());
    }
    // A Cancel registered after the last in-loop check still counts as cancelled.
    return !progress.wasCanceled();
}

void TOpPontoFunc::BitBtnPlanilhaClick()
{
    const QString path = chooseSpreadsheetFile(this, FileWriter::Anyone);
    // No file chosen: nothing happens and no button is disabled.
    if (path.isEmpty())
        return;
    BitBtn1->setEnabled(false);
    BitBtnPlanilha->setEnabled(false);
    // A return inside the lambda leaves only the lambda, so the buttons below are enabled again
    // after it.
    guarded([&] {
        // The rows and totals the report of the same choice would print.
        QVector<EmployeeSheet> sheets;
        if (CheckBoxTodos->isChecked()) {
            PeriodSheets everyone(m_dm, DTI->date(), DTF->date());
            // Cancelled: no file is written and no message is shown.
            if (!buildEveryone(everyone))
                return;
            sheets = everyone.sheets();
        } else if (EmployeeSheet sheet = currentEmployeeSheet(); !sheet.rows.isEmpty()) {
            sheets.push_back(std::move(sheet));
        }
        if (sheets.isEmpty()) {
            showExclamation(this, QStringLiteral("Atenção"),
                            QStringLiteral("Não há batidas no período escolhido: a planilha "
                                           "não foi gravada."));
            return;
        }
        // Each sheet gets its computation for the same period before the file is written.
        for (EmployeeSheet& sheet : sheets)
            sheet.apuracao = ApuracaoSource::compute(m_dm, sheet.code, DTI->date(), DTF->date());
        DaySheetCsv::write(path, sheets);
    });
    BitBtn1->setEnabled(true);
    BitBtnPlanilha->setEnabled(true);
}

void TOpPontoFunc::BitBtnEspelhoClick()
{
    const QDate first = DTI->date(), last = DTF->date();
    // A reversed range is refused before anything is read.
    if (last < first) {
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("A data final vem antes da data inicial."));
        return;
    }
    BitBtn1->setEnabled(false);
    BitBtnEspelho->setEnabled(false);
    guarded([&] {
        QVector<PunchingEmployee> employees;
        if (CheckBoxTodos->isChecked()) {
            employees = EspelhoSource::everyone(m_dm, first, last);
        } else {
            MyCarro->openIfClosed();
            // Only a positive code counts as a chosen employee; otherwise employees stays empty
            // and the message below is shown.
            if (MyCarro->currentCode() > 0)
                employees = {{MyCarro->currentCode(), MyCarro->currentName()}};
        }
        if (employees.isEmpty()) {
            showExclamation(this, QStringLiteral("Atenção"),
                            QStringLiteral("Escolha o funcionário, ou marque Todos os "
                                           "funcionários."));
            return;
        }
        // The Espelho preview gets its own title, the same A4 landscape layout and its own
        // suggested PDF name.
        ReportPreview::open(Espelho::prepare(EspelhoSource::document(m_dm, employees, first, last)),
                            Espelho::Title, ReportPainter::pageLayout(),
                            QStringLiteral("espelho-de-ponto.pdf"));
    });
    BitBtn1->setEnabled(true);
    BitBtnEspelho->setEnabled(true);
}
