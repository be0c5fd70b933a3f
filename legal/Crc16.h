#pragma once
// Logic floor (legal/): the check code of the AFD's records.

#include <QByteArrayView>
#include <QString>

namespace Crc16 {

// CRC-16/KERMIT (polynomial 0x1021 reflected, initial value 0, no final XOR), the one the AFD
// layout calls "CRC-16 CCITT": "123456789" gives 0x2189.
quint16 kermit(QByteArrayView bytes);
// As the records carry it: four upper-case hexadecimal digits ("2189").
QString hex(quint16 crc);

} // namespace Crc16
