#include "lfn/lfn_requests.h"

#include "platform/dos_requests.h"

namespace lfn {

DosAnswer LfnDelete(const CountedString& name, uint8_t wildcards, uint8_t required,
                    uint8_t allowed) {
    const ZText z(name);
    return DosLfnDelete(z, wildcards, required, allowed);
}

DosAnswer LfnGetAttr(const CountedString& name, uint16_t& attributes) {
    const ZText z(name);
    uint16_t cx = attributes;
    const DosAnswer a = DosLfnAttributes(z, 0, cx);
    if (!a.Failed()) attributes = cx;
    return a;
}

DosAnswer LfnSetAttr(const CountedString& name, uint16_t attributes) {
    const ZText z(name);
    return DosLfnAttributes(z, 1, attributes);
}

DosAnswer LfnRename(const CountedString& oldName, const CountedString& newName) {
    const ZText a(oldName), b(newName);
    return DosLfnRename(a, b);
}

DosAnswer LfnPathName(bool keepSubst, uint8_t kind, const CountedString& name,
                      CountedString& result) {
    const ZText z(name);
    // The service may write up to 260 bytes and a NUL: it gets room of its own.
    char answer[261];
    const DosAnswer a = DosLfnPathName(z, kind, keepSubst ? 0x80 : 0x00, answer);
    if (a.Failed()) return a;
    uint16_t n = 0;
    while (n < sizeof answer && answer[n] != 0)
        ++n;
    // A name longer than a counted string would be a different path once cut: refuse it.
    if (n > kCountedMax) return FailedWith(kPathNotFound);
    result.Length = 0;
    AppendBytes(result, answer, n);
    return kDone;
}

DosAnswer LfnShortPath(bool keepSubst, const CountedString& name, CountedString& result) {
    return LfnPathName(keepSubst, 1, name, result);
}

DosAnswer LfnLongPath(bool keepSubst, const CountedString& name, CountedString& result) {
    return LfnPathName(keepSubst, 2, name, result);
}

} // namespace lfn
