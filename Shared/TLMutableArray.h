#pragma once

#include <QList>

class QRandomGenerator;

// In-place operations on lists.
class TLMutableArray
{
public:
    // Shuffles the list in place, every order equally likely (Fisher-Yates). The generator
    // is the global one unless given; a seeded one repeats its shuffles.
    template <typename T> static void randomize(QList<T> &list, QRandomGenerator *generator = nullptr)
    {
        for (qsizetype i = list.size() - 1; i > 0; --i)
            list.swapItemsAt(i, uniformIndexBelow(i + 1, generator));
    }

    // A uniformly drawn index in 0 … count − 1, with no bias toward low indexes; count > 0.
    static qsizetype uniformIndexBelow(qsizetype count, QRandomGenerator *generator = nullptr);
};
