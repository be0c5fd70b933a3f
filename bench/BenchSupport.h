#pragma once

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

// A counter of the server's status (Bytes_sent, Questions) over a piece of work, less what
// reading the counter itself adds; the work must be alone on the server.
template <class Db, class Work> qint64 serverCounter(Db& db, const char* name, Work work)
{
    const auto read = [&] {
        return db
            .scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema."
                                   "GLOBAL_STATUS WHERE VARIABLE_NAME = '%1'")
                        .arg(QLatin1String(name)))
            .toLongLong();
    };
    const qint64 a = read(), b = read(); // b - a: one reading's own share
    work();
    const qint64 c = read();
    return c - b - (b - a);
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of the work over some rounds, in milliseconds.
template <class Work> double medianMs(int rounds, Work work)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// Timings in microseconds.
struct Samples
{
    QList<double> us;
    double min() const { return *std::min_element(us.begin(), us.end()); }
    double median() const { return ::median(us); }
};

// Two kinds of work timed in alternating rounds (A, B, A, B...), so that the machine's drift
// (the first figures of a run are the slowest here) falls on both alike. Each call of a work
// gives one sample.
template <class A, class B>
std::pair<Samples, Samples> interleaved(int rounds, int perRound, A a, B b)
{
    std::pair<Samples, Samples> samples;
    const auto time = [perRound](auto& work, Samples& into) {
        for (int i = 0; i < perRound; ++i) {
            QElapsedTimer timer;
            timer.start();
            work();
            into.us << timer.nsecsElapsed() / 1e3;
        }
    };
    for (int round = 0; round < rounds; ++round) {
        time(a, samples.first);
        time(b, samples.second);
    }
    return samples;
}

// A JPEG like a photo from a camera, of about the bytes asked: soft shapes under sensor noise,
// which JPEG cannot squeeze much.
inline QByteArray cameraPhoto(qsizetype approxBytes)
{
    QRandomGenerator random(42);
    QByteArray bytes;
    for (int side = 240;; side = side * 21 / 20) {
        QImage image(side * 4 / 3, side, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, side);
        sky.setColorAt(0, QColor(120, 160, 210));
        sky.setColorAt(1, QColor(230, 200, 170));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(200, 150, 120));
        painter.drawEllipse(QRect(side / 2, side / 5, side / 2, side * 3 / 5));
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(random.bounded(40)) - 20;
                const QRgb p = line[x];
                line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                               std::clamp(qBlue(p) + n, 0, 255));
            }
        }
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        if (bytes.size() >= approxBytes)
            return bytes;
    }
}
