#include "lfn/lfn_requests.h"

#include "platform/dos_requests.h"

uint16_t LfnDelete(const CountedString& name, uint8_t wildcards, uint8_t required,
                   uint8_t allowed) {
    const ZText z(name);
    return DosLfnDelete(z, wildcards, required, allowed).Error();
}

uint16_t LfnGetAttr(const CountedString& name, uint16_t& attributes) {
    const ZText z(name);
    uint16_t cx = attributes;
    const uint16_t code = DosLfnAttributes(z, 0, cx).Error();
    if (code == 0) attributes = cx;
    return code;
}

uint16_t LfnSetAttr(const CountedString& name, uint16_t attributes) {
    const ZText z(name);
    return DosLfnAttributes(z, 1, attributes).Error();
}

uint16_t LfnRename(const CountedString& oldName, const CountedString& newName) {
    const ZText a(oldName), b(newName);
    return DosLfnRename(a, b).Error();
}

uint16_t LfnPathName(bool keepSubst, uint8_t kind, const CountedString& name,
                     CountedString& result) {
    const ZText z(name);
    // The service may write up to 260 bytes and a NUL: it gets room of its own.
    char answer[261];
    const uint16_t code = DosLfnPathName(z, kind, keepSubst ? 0x80 : 0x00, answer).Error();
    if (code != 0) return code;
    uint16_t n = 0;
    while (n < sizeof answer && answer[n] != 0)
        ++n;
    // A name longer than a counted string would be a different path once cut: refuse it.
    if (n > kCountedMax) return kPathNotFound;
    result.Length = 0;
    AppendBytes(result, answer, n);
    return 0;
}

uint16_t LfnShortPath(bool keepSubst, const CountedString& name, CountedString& result) {
    return LfnPathName(keepSubst, 1, name, result);
}

uint16_t LfnLongPath(bool keepSubst, const CountedString& name, CountedString& result) {
    return LfnPathName(keepSubst, 2, name, result);
}
