// The host's stamps in DOS's packed form and back.
#include "platform/host/host_dos_time.h"

#include "platform/dos_requests.h"

void PackTime(time_t t, uint16_t& time, uint16_t& date) {
    tm local{};
    localtime_r(&t, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    if (year > 2107) year = 2107;
    time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    date = static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

timespec UnpackTime(uint16_t time, uint16_t date) {
    tm local{};
    local.tm_year = (date >> 9) + 80;
    local.tm_mon = ((date >> 5) & 0xF) - 1;
    local.tm_mday = date & 0x1F;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    local.tm_isdst = -1;
    timespec ts{};
    ts.tv_sec = mktime(&local);
    return ts;
}
