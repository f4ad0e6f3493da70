// DOS wildcard matching on the host.
#pragma once

// DOS wildcard match of one name against one pattern, without regard to letter case, as the
// long-name search matches (host_wildcard_match.cpp).
bool DosWildcardMatch(const char* pattern, const char* name);
