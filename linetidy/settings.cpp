#include "linetidy/settings.h"

LineEnd LineEndMode;
bool StripHighBit;
uint16_t WrapWidth;
bool TabsToSpaces;
