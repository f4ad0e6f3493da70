// The host runs no NetWare shell: the shell's requests find nothing that answers them.
#include "platform/dos_requests.h"

uint8_t DosNetDefaultConnection() {
    return 0;
}

const uint8_t* DosNetServerNameTable() {
    return nullptr;
}
