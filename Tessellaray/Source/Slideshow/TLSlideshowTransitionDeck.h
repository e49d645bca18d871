#pragma once

#include <QList>

class QRandomGenerator;

// The six animated transitions dealt in a shuffled order, so that going forward all six show
// before any comes again, and a fresh deal never starts with the transition shown last. Going
// back deals the same deck backwards. One deck serves every slideshow of the process. Main
// thread only.
class TLSlideshowTransitionDeck
{
public:
    // The process's deck.
    static TLSlideshowTransitionDeck &shared();

    // The generator is the global one unless given; a seeded one repeats its deals.
    explicit TLSlideshowTransitionDeck(QRandomGenerator *generator = nullptr);

    // The next transition type (1 to 6) forward or backward; last is the type drawn before,
    // which a fresh deal does not start with.
    int draw(bool forward, int last);

private:
    void shuffleUntil(int position, int unlike);

    QRandomGenerator *m_generator;
    QList<int> m_deck;
    int m_cursor = -1;
};
