// Canonical full paths: local paths completed and folded, UNC names through the system's
// canonical-name request, NetWare names (server/volume:path) rewritten into UNC form and back.
// Every routine cuts what it builds at 255 bytes.
#pragma once

#include "common/counted_string.h"

namespace lfn {

using namespace common;

void FullPath(const CountedString& path, CountedString& result);
void FullPathInPlace(CountedString& path);
void NetCanonicalPath(CountedString& path);
void NetWarePath(CountedString& path);
// Empty when the system refuses the name, or when a name of 255 bytes leaves no room for the
// NUL the request needs.
void TrueName(CountedString& path);
// Empty where no NetWare shell answers with a connection number from 1 to 8.
void DefaultServerName(CountedString& result);
void ExpandPath(const CountedString& path, CountedString& result);
void CollapseBackslashes(CountedString& path);
void DropTrailingBackslash(CountedString& path);
char LastChar(const CountedString& s);

} // namespace lfn
