#pragma once

// Facts about the machine and the system the program runs on.

// True when any attached screen has more than one device pixel per point.
bool HasRetinaDisplay();
