#include "legal/Crc16.h"

#include <array>

namespace Crc16 {

namespace {

// One step per byte instead of eight: the remainder of each byte value, worked out once.
constexpr std::array<quint16, 256> remainders()
{
    std::array<quint16, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned crc = value;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
        table[value] = quint16(crc);
    }
    return table;
}

constexpr std::array<quint16, 256> Remainders = remainders();

} // namespace

quint16 kermit(QByteArrayView bytes)
{
    quint16 crc = 0;
    for (const char byte : bytes)
        crc = quint16((crc >> 8) ^ Remainders[(crc ^ quint8(byte)) & 0xFF]);
    return crc;
}

QString hex(quint16 crc)
{
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace Crc16
