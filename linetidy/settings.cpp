#include "linetidy/settings.h"

LineEnd LineEndMode;
bool StripHighBit;
uint16_t WrapWidth;
bool Quiet;
bool Recurse;
bool TabsToSpaces;
bool InputIsConsole;
bool OutputIsConsole;
CountedString InName;
CountedString OutName;
CountedString StartDir;
CountedString WalkRoot;
int32_t FilesConverted;
int32_t DirsConverted;
