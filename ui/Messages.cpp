#include "ui/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

class RealMessageBoxes : public MessageSink
{
public:
    QMessageBox::StandardButton show(const Box& box) override
    {
        return static_cast<QMessageBox::StandardButton>(messageBox(box)->exec());
    }
};

RealMessageBoxes realBoxes;
MessageSink* currentSink = &realBoxes;
FileWriteGate fileWriteGate;

} // namespace

QString MessageSink::saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                  const QString& filter)
{
    // Read-only: the chooser's menu neither renames nor deletes files nor makes folders.
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter, nullptr,
                                        QFileDialog::ReadOnly);
}

std::optional<QString> MessageSink::askText(QWidget* parent, const QString& title,
                                            const QString& label)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("&Ok"));
    dialog.setCancelButtonText(QStringLiteral("&Cancelar"));
    // What the user typed is plain text, whatever it holds.
    for (QLabel* text : dialog.findChildren<QLabel*>())
        text->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString MessageSink::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, nullptr,
                                        QFileDialog::ReadOnly);
}

std::unique_ptr<QMessageBox> messageBox(const MessageSink::Box& box)
{
    // The text is set only once the box is plain: a rich text would be laid out at once.
    auto dialog =
        std::make_unique<QMessageBox>(box.icon, box.title, QString(), box.buttons, box.parent);
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(box.text);
    // setTextFormat reaches the main text only; an informative text would still guess.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (box.defaultButton != QMessageBox::NoButton)
        dialog->setDefaultButton(box.defaultButton);
    return dialog;
}

MessageSink& messages()
{
    return *currentSink;
}

void setFileWriteGate(FileWriteGate gate)
{
    fileWriteGate = std::move(gate);
}

bool isProgramFile(const QString& path)
{
    const QFileInfo file(path);
    if (file.fileName().compare(QLatin1String("Admin.ini"), Qt::CaseInsensitive) == 0)
        return true;
    // Links and ".." lead nowhere else: the folders are compared as they really are.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString programFolder =
        QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    return !folder.isEmpty() &&
           (folder == programFolder || folder.startsWith(programFolder + QLatin1Char('/')));
}

QString chooseFileToWrite(QWidget* parent, FileWriter who, const QString& caption,
                          const QString& suggested, const QString& filter, const QString& suffix)
{
    if (who == FileWriter::Anyone && fileWriteGate && !fileWriteGate(parent))
        return {};
    QString path = messages().saveFileName(parent, caption, suggested, filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    if (!path.isEmpty() && isProgramFile(path)) {
        showExclamation(parent, caption,
                        QStringLiteral("Este arquivo é do próprio programa e não pode ser "
                                       "substituído. Escolha outro nome ou outra pasta."));
        return {};
    }
    return path;
}

QString chooseSpreadsheetFile(QWidget* parent, FileWriter who)
{
    return chooseFileToWrite(parent, who, QStringLiteral("Exportar planilha"),
                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                 QStringLiteral("/planilha-ponto.csv"),
                             QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv"));
}

void setMessageSink(MessageSink* sink)
{
    currentSink = sink ? sink : &realBoxes;
}

void showExclamation(QWidget* parent, const QString& title, const QString& text)
{
    messages().show({parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok});
}

void endOnFault(const char* what)
{
    static bool ending = false;
    std::fprintf(stderr, "Ponto: erro interno: %s\n", what);
    std::fflush(stderr);
    // A fault met while the box is open (its event loop runs handlers) is written above, and
    // the user is not told twice.
    if (!ending) {
        ending = true;
        messages().show({nullptr, QMessageBox::Critical, QApplication::applicationName(),
                         QStringLiteral("O programa encontrou um erro interno e será fechado. "
                                        "Abra-o de novo; se o erro se repetir, avise o técnico."),
                         QMessageBox::Ok, QMessageBox::Ok});
    }
    // No handler, destructor or exit routine runs on what the fault left. The server rolls
    // back an open transaction and frees the named locks when the connection closes.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

void reportError(const QString& text)
{
    messages().show({QApplication::activeWindow(), QMessageBox::Critical,
                     QApplication::applicationName(), text, QMessageBox::Ok, QMessageBox::Ok});
}
