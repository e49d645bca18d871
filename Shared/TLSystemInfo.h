#pragma once

#include <QString>

// Facts about the machine and the system the program runs on.

// The name of the graphics card, from its PCI ids and the system's PCI id list ("NVIDIA
// Corporation C79 [GeForce 9400M]"), or the vendor and device ids as "10de:0863" when the list
// does not know the card; the empty string when there is no card. Of several cards, the last
// one walked wins (cards in the order of their numbers). A name, once found, is kept for the
// life of the process; while none is found, every call looks again.
QString GPUName();

// True when the graphics card's name contains "9400", in any case.
bool HasGeForce9400();

// True when any attached screen has more than one device pixel per point.
bool HasRetinaDisplay();

// Tests for system versions that brought appearance changes. This system is newer than all of
// them, so they hold.
bool IsSierra();
bool IsHighSierra();
bool IsMojave();

// The hardware model as the firmware reports it ("LENOVO 20KHCTO1WW"), or the empty string.
QString MachineString();

// The system's name and version from os-release and the kernel's release ("Debian GNU/Linux 12
// (bookworm), Linux 6.1.0-18-amd64"); either half alone when the other cannot be read.
QString OperatingSystemVersionString();

// The graphics card name read afresh from the system tree under `root` ("/" for this machine),
// without the cache of GPUName().
QString GPUNameAtRoot(const QString &root);

// Where GPUName(), MachineString() and OperatingSystemVersionString() read the system tree: "/" unless a test points them at
// a fake tree.
void SetSystemRootForTesting(const QString &root);
