#pragma once

#include <QList>

#include <algorithm>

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

    // Moves the objects at the indexes (any order; out-of-range ones are ignored), in their
    // old order, as one block to where row was before they left: row minus the number of them
    // that lay above it. Answers the block's first index.
    template <typename T> static qsizetype moveObjectsAtIndexesToIndex(QList<T> &list, QList<qsizetype> indexes,
                                                                       qsizetype row)
    {
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        QList<T> moved;
        qsizetype above = 0;
        for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
            if (*it < 0 || *it >= list.size())
                continue;
            moved.prepend(list.takeAt(*it));
            if (*it < row)
                ++above;
        }
        const qsizetype at = std::clamp<qsizetype>(row - above, 0, list.size());
        for (qsizetype i = 0; i < moved.size(); ++i)
            list.insert(at + i, moved.at(i));
        return at;
    }

    // A uniformly drawn index in 0 … count − 1, with no bias toward low indexes; count > 0.
    static qsizetype uniformIndexBelow(qsizetype count, QRandomGenerator *generator = nullptr);
};
