// Raw long-name requests: each issues exactly one request and returns its answer, which the
// caller must look at.
#pragma once

#include "common/counted_string.h"
#include "platform/dos_requests.h"

namespace lfn {

using namespace common;

DosAnswer LfnDelete(const CountedString& name, uint8_t wildcards, uint8_t required,
                    uint8_t allowed);
DosAnswer LfnGetAttr(const CountedString& name, uint16_t& attributes);
DosAnswer LfnSetAttr(const CountedString& name, uint16_t attributes);
DosAnswer LfnRename(const CountedString& oldName, const CountedString& newName);
// A path longer than a counted string holds is refused (path not found).
DosAnswer LfnPathName(bool keepSubst, uint8_t kind, const CountedString& name,
                      CountedString& result);
DosAnswer LfnShortPath(bool keepSubst, const CountedString& name, CountedString& result);
DosAnswer LfnLongPath(bool keepSubst, const CountedString& name, CountedString& result);

} // namespace lfn
