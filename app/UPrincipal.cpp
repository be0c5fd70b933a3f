#include "app/UPrincipal.h"

#include "db/UDm.h"
#include "punch/UPontootica.h"
#include "ui/Artwork.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TFrmPrincipal* FrmPrincipal = nullptr;

const QString TFrmPrincipal::VersionText = QStringLiteral(" - VERSÃO 18-03-2020 / 17:30");

TFrmPrincipal::TFrmPrincipal(TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    FrmPrincipal = this;
    setObjectName(QStringLiteral("FrmPrincipal"));
    // A frame that resizes but offers no system menu, minimise, maximise or close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(1072, 768);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const TitleBand title = titleBand(
        this, QStringLiteral("Controle de Ponto dos Funcionáios"), QStringLiteral("Panel2"),
        {.height = 41, .fontPixels = 27, .closeWidth = 47, .raisedBevel = false});
    Panel1 = title.band;
    Panel2 = title.close;
    layout->addWidget(Panel1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(103);
    TSpeedButton = speedButton(GroupBox1, QStringLiteral("TSpeedButton"), QStringLiteral("&Ponto"),
                               Artwork::clock(72), QRect(2, 0, 100, 100));
    layout->addWidget(GroupBox1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter); // stays centred when the window is resized
    Image1->setPixmap(Artwork::welcome(QSize(500, 348)));
    Image1->setMinimumSize(1, 1);
    layout->addWidget(Image1, 1);

    // Centred by the program itself, so it is centred without a window manager too.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Panel2, &Panel::clicked, this, &TFrmPrincipal::Panel2Click);
    connect(TSpeedButton, &QToolButton::clicked, this, &TFrmPrincipal::TSpeedButtonClick);
    FormCreate();
}

QString TFrmPrincipal::caption(const QString& company, const QString& server)
{
    return QStringLiteral("EMPRESA : ") + company + VersionText + QStringLiteral(" - ") + server;
}

TFrmPrincipal::~TFrmPrincipal()
{
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

void TFrmPrincipal::FormCreate()
{
    setWindowTitle(caption(m_dm.tbConfiguracaoNome(), m_dm.serverName()));
    // A company name saved in the registry on this workstation shows at once.
    connect(&m_dm, &TDM::configuracaoNomeChanged, this,
            [this](const QString& name) { setWindowTitle(caption(name, m_dm.serverName())); });
    // Another server of the list took over after a lost link: the caption says which.
    connect(&m_dm, &TDM::serverChanged, this, [this](const QString& server) {
        setWindowTitle(caption(m_dm.tbConfiguracaoNome(), server));
    });
}

void TFrmPrincipal::Panel2Click()
{
    close();
}

void TFrmPrincipal::TSpeedButtonClick()
{
    // A fresh terminal each time, so nothing of the last one survives.
    TFrmPontootica terminal(m_dm, this);
    terminal.exec();
}
