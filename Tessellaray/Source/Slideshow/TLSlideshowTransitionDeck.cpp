/*
 * Deals transition types from a shuffled list of 1 to 6, with a cursor that forward and backward
 * draws share. The list is filled on the first draw and shuffled again when a draw runs off either
 * end.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowTransitionDeck.h"

#include "Shared/TLMutableArray.h"

TLSlideshowTransitionDeck &TLSlideshowTransitionDeck::shared()
{
    static TLSlideshowTransitionDeck deck;
    return deck;
}

TLSlideshowTransitionDeck::TLSlideshowTransitionDeck(QRandomGenerator *generator) : m_generator(generator) {}

// Shuffles at least once, then again while the position holds the unwanted type; the six types
// differ, so another can always land there.
void TLSlideshowTransitionDeck::shuffleUntil(int position, int unlike)
{
    do
        TLMutableArray::randomize(m_deck, m_generator);
    while (m_deck.at(position) == unlike);
}

int TLSlideshowTransitionDeck::draw(bool forward, int last)
{
    if (m_deck.isEmpty()) {
        m_deck = {1, 2, 3, 4, 5, 6};
        TLMutableArray::randomize(m_deck, m_generator);
    }
    if (forward) {
        const int previous = m_cursor;
        m_cursor = previous + 1;
        if (previous <= 4)
            return m_deck.at(m_cursor);
        m_cursor = 0;
        shuffleUntil(0, last);
        return m_deck.at(0);
    }
    if (m_cursor < 0)
        m_cursor = 5;
    const int type = m_deck.at(m_cursor);
    --m_cursor;
    if (m_cursor < 0) {
        // The next backward draw is deck[5]: unlike the one just dealt, so none repeats at once.
        m_cursor = 5;
        shuffleUntil(5, type);
    }
    return type;
}
