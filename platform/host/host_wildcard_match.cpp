// The long-name search matches as Windows does: "*.*" is every name, "?" may stand for nothing
// at a dot or at the end, and "*" before a dot stops at the name's last dot. The short-name
// search matches as DOS does instead (host_short_names.cpp).
#include "platform/host/host_wildcard_match.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_requests.h"
#include "platform/host/host_short_names.h"

namespace {

// Pattern tokens after the translation Windows makes: "?" may match nothing at a dot or at the
// end of the name; "*" before a dot stops at the name's last dot; a dot before "?", "*" or the
// end may also match the end of the name.
enum : char { kDosStar = '<', kDosQm = '>', kDosDot = '"' };

std::string Translate(const std::string& pattern) {
    if (pattern == "*.*") return "*";
    std::string t;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (c == '?')
            t += kDosQm;
        else if (c == '*' && next == '.')
            t += kDosStar;
        else if (c == '.' && (next == '?' || next == '*' || next == 0))
            t += kDosDot;
        else
            t += UpperAscii(c);
    }
    return t;
}

bool MatchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni, size_t lastDot,
               std::vector<signed char>& memo) {
    const size_t key = pi * (n.size() + 1) + ni;
    if (memo[key] >= 0) return memo[key] != 0;
    bool result;
    if (pi == p.size()) {
        result = ni == n.size();
    } else {
        const char c = p[pi];
        if (c == '*') {
            result = false;
            for (size_t k = ni; k <= n.size() && !result; ++k)
                result = MatchFrom(p, pi + 1, n, k, lastDot, memo);
        } else if (c == kDosStar) {
            // Any run of characters that does not swallow the name's last dot.
            const size_t limit = lastDot == std::string::npos ? n.size() : lastDot;
            result = false;
            for (size_t k = ni; k <= std::max(limit, ni) && !result; ++k)
                result = MatchFrom(p, pi + 1, n, k, lastDot, memo);
        } else if (c == kDosQm) {
            if (ni == n.size() || n[ni] == '.') {
                size_t q = pi;
                while (q < p.size() && p[q] == kDosQm)
                    ++q;
                result = MatchFrom(p, q, n, ni, lastDot, memo);
            } else {
                result = MatchFrom(p, pi + 1, n, ni + 1, lastDot, memo);
            }
        } else if (c == kDosDot) {
            if (ni == n.size())
                result = MatchFrom(p, pi + 1, n, ni, lastDot, memo);
            else
                result = n[ni] == '.' && MatchFrom(p, pi + 1, n, ni + 1, lastDot, memo);
        } else {
            result = ni < n.size() && UpperAscii(n[ni]) == c &&
                     MatchFrom(p, pi + 1, n, ni + 1, lastDot, memo);
        }
    }
    memo[key] = result ? 1 : 0;
    return result;
}

} // namespace

bool DosWildcardMatch(const char* pattern, const char* name) {
    const std::string p = Translate(pattern);
    const std::string n(name);
    std::vector<signed char> memo((p.size() + 1) * (n.size() + 1), -1);
    return MatchFrom(p, 0, n, 0, n.find_last_of('.'), memo);
}
