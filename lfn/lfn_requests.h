// Raw long-name requests: each issues exactly one request and returns 0 or its error code,
// which the caller must look at.
#pragma once

#include "common/counted_string.h"

[[nodiscard]] uint16_t LfnDelete(const CountedString& name, uint8_t wildcards, uint8_t required,
                                 uint8_t allowed);
[[nodiscard]] uint16_t LfnGetAttr(const CountedString& name, uint16_t& attributes);
[[nodiscard]] uint16_t LfnSetAttr(const CountedString& name, uint16_t attributes);
[[nodiscard]] uint16_t LfnRename(const CountedString& oldName, const CountedString& newName);
[[nodiscard]] uint16_t LfnPathName(bool keepSubst, uint8_t kind, const CountedString& name,
                                   CountedString& result);
[[nodiscard]] uint16_t LfnShortPath(bool keepSubst, const CountedString& name,
                                    CountedString& result);
[[nodiscard]] uint16_t LfnLongPath(bool keepSubst, const CountedString& name,
                                   CountedString& result);
