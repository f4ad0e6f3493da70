// The host process's stack is the system's, far deeper than any walk of a DOS tree can go.
#include "platform/dos_requests.h"

uint16_t StackRoom() {
    return 0xFFFF;
}
