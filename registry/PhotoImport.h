#pragma once
// Logic floor (registry/): an employee's photo taken in from a file.

#include <QByteArray>
#include <QSize>
#include <QString>

// A photo from a PNG, JPEG or BMP file, turned upright as a phone stored it, scaled down to
// fit the terminal's picture box keeping its proportions, and stored as JPEG: every punch
// keeps a copy, so a photo of megabytes becomes one of a few kilobytes.
namespace PhotoImport {

constexpr QSize Box{160, 137}; // the terminal shows photos at their own size in this box
constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;
constexpr qint64 MaxPixels = 100'000'000; // a phone photo has 12 to 50 million
constexpr int JpegQuality = 90;

struct Result
{
    QByteArray jpeg;
    QString error; // why the file was refused, for the user; empty when taken

    bool ok() const { return error.isEmpty(); }
};

Result fromFile(const QString& path);

} // namespace PhotoImport
