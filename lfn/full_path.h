// Canonical full paths: local, UNC and NetWare names.
#pragma once

#include "common/counted_string.h"

void FullPath(const CountedString& path, CountedString& result);
