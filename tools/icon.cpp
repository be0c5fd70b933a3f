// Writes the program's icon, the clock of the main window, as a PNG for the desktop entry.
//   ponto-icon FILE.png SIZE
#include "ui/Artwork.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // draws, shows nothing
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: ponto-icon FILE.png SIZE\n", stderr);
        return 2;
    }
    return Artwork::clock(QByteArray(argv[2]).toInt()).save(QString::fromLocal8Bit(argv[1]), "PNG")
               ? 0
               : 1;
}
