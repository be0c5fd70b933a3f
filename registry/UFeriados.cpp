/*
 * Shows the holidays of the year chosen in spinAno, read from FeriadoGateway, and lets the user
 * add one local holiday, add the year's national ones in one step, or remove the selected one.
 * Each grid row carries its date and description together as its key, so a row can be selected
 * again after a read, or split back into the values needed for removal. Changes go to the server
 * first, and the grid is then rebuilt by readYear, which also runs whenever the year changes.
 */
#include "registry/UFeriados.h"

#include "db/ScheduleGateways.h"
#include "registry/RegistryLook.h"
#include "timesheet/Holidays.h"
#include "timesheet/WorkSchedule.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

using RegistryLook::button;
using RegistryLook::edit;

// The most characters the description field accepts.
constexpr int DescriptionLength = 100;

QString shown(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// A holiday's row: a date may have two holidays, so the key is both.
QVariant keyOf(const Holiday& holiday)
{
    // The date is stored as ISO text, so ExcluirClick can rebuild it with QDate::fromString; the
    // description is the second entry.
    return QStringList{holiday.date.toString(Qt::ISODate), holiday.description};
}

} // namespace

TFrmFeriados::TFrmFeriados(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    RegistryLook::dialog(this, QStringLiteral("FrmFeriados"), QSize(640, 526));
    const TitleBand title =
        titleBand(this, QStringLiteral("Feriados"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
    Panel1->setGeometry(0, 0, width(), 50);

    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    placedLabel(this, QStringLiteral("lblAno"), QStringLiteral("Ano"), QRect(12, 64, 0, 0), bold);
    spinAno = new QSpinBox(this);
    spinAno->setObjectName(QStringLiteral("spinAno"));
    spinAno->setGeometry(48, 60, 80, 24);
    spinAno->setRange(1900, 2999); // as ponto-admin takes a year
    // Opens on the current year; the valueChanged connection is made later, so this does not
    // trigger a read.
    spinAno->setValue(QDate::currentDate().year());
    btnNacionais = button(this, QStringLiteral("btnNacionais"),
                          QStringLiteral("Incluir feriados &nacionais do ano"),
                          QStyle::SP_FileDialogListView, QRect(140, 58, 250, 28));
    gridFeriados = RegistryLook::grid(
        this, QStringLiteral("gridFeriados"), QRect(5, 94, 630, 300),
        {QStringLiteral("Data"), QStringLiteral("Dia"), QStringLiteral("Descrição")}, {90, 110});
    btnExcluir = button(this, QStringLiteral("btnExcluir"), QStringLiteral("E&xcluir"),
                        QStyle::SP_TrashIcon, QRect(5, 400, 100, 30));

    GroupBox1 = new QGroupBox(QStringLiteral("Novo feriado:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 436, 630, 84);
    placedLabel(GroupBox1, QStringLiteral("lblData"), QStringLiteral("Data"), QRect(10, 22, 0, 0),
                bold);
    dtFeriado = datePicker(GroupBox1, QStringLiteral("dtFeriado"), QRect(10, 40, 120, 24));
    dtFeriado->setDate(QDate::currentDate());
    placedLabel(GroupBox1, QStringLiteral("lblDescricao"), QStringLiteral("Descrição"),
                QRect(140, 22, 0, 0), bold);
    edtDescricao =
        edit(GroupBox1, QStringLiteral("edtDescricao"), QRect(140, 40, 360, 24), DescriptionLength);
    btnIncluir = button(GroupBox1, QStringLiteral("btnIncluir"), QStringLiteral("&Incluir"),
                        QStyle::SP_FileIcon, QRect(510, 37, 108, 30));
    ignoreEnterAndEscape(this); // closed by its "X" and its frame, written by its buttons

    connect(Panel5, &Panel::clicked, this, &QDialog::reject);
    connect(btnNacionais, &QPushButton::clicked, this, &TFrmFeriados::NacionaisClick);
    connect(btnIncluir, &QPushButton::clicked, this, &TFrmFeriados::IncluirClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TFrmFeriados::ExcluirClick);
    // Every change of the year, typed or set from code, rebuilds the grid.
    connect(spinAno, &QSpinBox::valueChanged, this, &TFrmFeriados::readYear);
    readYear();
}

void TFrmFeriados::readYear()
{
    const int year = spinAno->value();
    QVector<Holiday> holidays;
    // A failed read leaves the vector empty, so the grid below is cleared instead of keeping the
    // previous year's rows.
    guarded(
        [&] { holidays = FeriadoGateway(m_dm).holidays(QDate(year, 1, 1), QDate(year, 12, 31)); });
    gridFeriados->setRowCount(0);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the name index runs from 0 for Monday.
    for (const Holiday& holiday : holidays)
        RegistryLook::addRow(gridFeriados,
                             {shown(holiday.date),
                              Schedules::weekdayName(holiday.date.dayOfWeek() - 1),
                              holiday.description},
                             keyOf(holiday));
}

void TFrmFeriados::NacionaisClick()
{
    const int year = spinAno->value();
    int added = 0, kept = 0;
    // add reports whether the holiday was new; if 12 come back and 3 were already stored, the
    // message says 9 added and 3 kept.
    const bool done = guarded([&] {
        FeriadoGateway holidays(m_dm);
        for (const Holiday& holiday : Holidays::national(year))
            (holidays.add(holiday) ? added : kept) += 1;
    });
    // The grid is re-read even after a failure, so holidays added before the error still show; the
    // summary appears only on success.
    readYear();
    if (!done)
        return;
    messages().show({this, QMessageBox::Information, QStringLiteral("Feriados"),
                     QStringLiteral("Feriados nacionais de %1: %2 incluídos, %3 já estavam na "
                                    "lista.")
                         .arg(year)
                         .arg(added)
                         .arg(kept),
                     QMessageBox::Ok, QMessageBox::Ok});
}

void TFrmFeriados::IncluirClick()
{
    // The description is trimmed, so one made only of spaces counts as empty.
    const Holiday holiday{dtFeriado->date(), edtDescricao->text().trimmed()};
    if (holiday.description.isEmpty()) {
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("Informe a descrição do feriado."));
        edtDescricao->setFocus();
        return;
    }
    bool added = false;
    if (!guarded([&] { added = FeriadoGateway(m_dm).add(holiday); }))
        return;
    // add returns false when the server already has this holiday; the message repeats its date and
    // description.
    if (!added) {
        showExclamation(
            this, QStringLiteral("Atenção"),
            QStringLiteral("%1 já é feriado (%2).").arg(shown(holiday.date), holiday.description));
        return;
    }
    edtDescricao->clear();
    // Changing the spin box reads the new year through its signal, so readYear is called directly
    // only when the year stays the same, and the grid is read once.
    if (spinAno->value() != holiday.date.year())
        spinAno->setValue(holiday.date.year()); // reads that year
    else
        readYear();
    // Selects the added holiday by the same key its row was given.
    RegistryLook::selectKey(gridFeriados, keyOf(holiday));
}

void TFrmFeriados::ExcluirClick()
{
    const QVariant key = RegistryLook::currentKey(gridFeriados);
    // A null key means no row is selected.
    if (key.isNull()) {
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("Escolha na lista o feriado a excluir."));
        return;
    }
    const QStringList parts = key.toStringList();
    const QDate date = QDate::fromString(parts.value(0), Qt::ISODate);
    if (messages().show({this, QMessageBox::Question, QStringLiteral("Exclusão"),
                         QStringLiteral("Deseja excluir o feriado de %1 (%2)?")
                             .arg(shown(date), parts.value(1)),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    int removed = 0;
    // A count of zero after a successful call means another station removed the holiday first; the
    // grid is re-read in every case.
    if (guarded([&] { removed = FeriadoGateway(m_dm).remove(date, parts.value(1)); }) &&
        removed == 0)
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("Este feriado já tinha sido excluído em outra estação."));
    readYear();
}
