#include "registry/PhotoImport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace PhotoImport {

namespace {

const QString NotAPicture = QStringLiteral(
    "Não foi possível ler uma foto neste arquivo. Escolha uma foto em PNG, JPEG ou BMP.");

QSize fitted(QSize size)
{
    return size.width() > Box.width() || size.height() > Box.height()
               ? size.scaled(Box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
               : size;
}

} // namespace

Result fromFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return {{}, QStringLiteral("O arquivo escolhido não pode ser lido.")};
    if (file.size() > MaxFileBytes)
        return {{}, QStringLiteral("A foto tem mais de 20 MB. Escolha um arquivo menor.")};

    QImageReader reader(path);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "bmp")
        return {{}, NotAPicture};
    // The size its header gives, before anything is decoded: a small file can claim a huge
    // picture, whose decoding would hold the window for half a minute or more.
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {{}, NotAPicture};
    if (qint64(stored.width()) * stored.height() > MaxPixels)
        return {{},
                QStringLiteral("A foto tem mais de %1 megapixels (%L2 × %L3 pixels). Escolha uma "
                               "foto menor.")
                    .arg(MaxPixels / 1000000)
                    .arg(stored.width())
                    .arg(stored.height())};
    reader.setAutoTransform(true);
    // Decoded at the size it is shown where the format can (JPEG), so a phone photo larger
    // than the decoder's memory limit still loads. The size asked is before the turn.
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize shown = fitted(upright);
        if (shown != upright)
            reader.setScaledSize(turned ? shown.transposed() : shown);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, NotAPicture};
    if (fitted(image.size()) != image.size())
        image = image.scaled(fitted(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // JPEG has no transparency: transparent parts show white, as on the terminal's panel.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.save(&buffer, "JPEG", JpegQuality))
        return {{}, NotAPicture};
    return {jpeg, {}};
}

} // namespace PhotoImport
