#include "Shared/TLMutableArray.h"

#include <QRandomGenerator>

#include <limits>

qsizetype TLMutableArray::uniformIndexBelow(qsizetype count, QRandomGenerator *generator)
{
    if (count <= 1)
        return 0;
    QRandomGenerator &random = generator ? *generator : *QRandomGenerator::global();
    const quint64 n = quint64(count);
    // Draws below 2^64 mod n are thrown away, so every residue is hit by the same number
    // of 64-bit draws; taking draws modulo n directly would favour the low indexes.
    const quint64 rejected = (std::numeric_limits<quint64>::max() % n + 1) % n;
    quint64 draw = 0;
    do {
        draw = random.generate64();
    } while (draw < rejected);
    return qsizetype(draw % n);
}
