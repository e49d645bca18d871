#include "tests/LeakCheck/SlotLeaker.h"

SlotLeaker::~SlotLeaker()
{
    delete[] m_frame;
}

void SlotLeaker::takeFrame()
{
    // The fault on purpose: the previous frame is dropped, not deleted.
    m_frame = new char[frameSize]();
}
