#pragma once

#include <QObject>

// A receiver with the fault the leak check must always see: its slot takes a new frame
// buffer over the old one without freeing it. It runs from Qt Core's event loop, as every
// slot of ours does, so a suppression that names a whole Qt library would hide it.
class SlotLeaker : public QObject
{
    Q_OBJECT

public:
    static constexpr int frameSize = 4242;

    ~SlotLeaker() override;

public Q_SLOTS:
    void takeFrame();

private:
    char *m_frame = nullptr;
};
