// Failure messages name the colours, "Red (4)", where GoogleTest would print the raw byte.
#pragma once

#include <ostream>

#include "platform/platform.h"

inline void PrintTo(Colour colour, std::ostream* os) {
    static const char* const kNames[] = {"Black",    "Blue",         "Green",      "Cyan",
                                         "Red",      "Magenta",      "Brown",      "LightGray",
                                         "DarkGray", "LightBlue",    "LightGreen", "LightCyan",
                                         "LightRed", "LightMagenta", "Yellow",     "White"};
    *os << (colour < 16 ? kNames[colour] : "Colour") << " (" << int{colour} << ")";
}
