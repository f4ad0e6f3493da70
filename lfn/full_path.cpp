#include "lfn/full_path.h"

#include "common/string_routines.h"
#include "platform/dos_requests.h"

namespace lfn {

using namespace common;

namespace {

constexpr uint16_t kTrueNameBuffer = 128;
constexpr uint8_t kServerEntries = 8;
constexpr uint16_t kServerEntrySize = 48;

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

void ReplaceChar(CountedString& s, char from, char to) {
    for (uint16_t i = 0; i < s.Length; ++i)
        if (s.Text[i] == from) s.Text[i] = to;
}

bool IsBareDrive(const CountedString& s) {
    return s.Length == 2 && s.Text[1] == ':';
}

// A local path as it is built before folding: drive and colon, a backslash, the current
// directory (at most 64 bytes), a backslash and the rest (at most 253 bytes). It may pass 255
// bytes; folding can shorten it again, so it is cut only afterwards.
struct ExpandBuffer {
    char Text[2 + 1 + 64 + 1 + 255];
    uint16_t Length;

    void Add(char c) {
        if (Length < sizeof Text) Text[Length++] = c;
    }
    void AddText(const char* t) {
        for (uint16_t i = 0; t[i] != 0; ++i)
            Add(t[i]);
    }
    bool EndsWith(const char* t, uint16_t n) const {
        if (Length < n) return false;
        for (uint16_t i = 0; i < n; ++i)
            if (Text[Length - n + i] != t[i]) return false;
        return true;
    }
};

// Before a backslash (or at the end) is copied: a component "." goes, and a component ".."
// goes together with its parent, unless the parent is the root.
void FoldComponent(ExpandBuffer& out) {
    if (out.EndsWith("\\.", 2)) {
        out.Length = static_cast<uint16_t>(out.Length - 2);
    } else if (out.EndsWith("\\..", 3)) {
        out.Length = static_cast<uint16_t>(out.Length - 3);
        if (out.Length > 0 && out.Text[out.Length - 1] != ':') {
            while (out.Length > 0 && out.Text[out.Length - 1] != '\\')
                --out.Length;
            if (out.Length > 0) --out.Length;
        }
    }
}

} // namespace

char LastChar(const CountedString& s) {
    return s.Length == 0 ? static_cast<char>(0) : s.Text[s.Length - 1];
}

void CollapseBackslashes(CountedString& path) {
    Trim(path);
    const bool unc = path.Length > 2 && path.Text[0] == '\\' && path.Text[1] == '\\';
    uint8_t at;
    while ((at = Find(path, "\\\\")) != 0)
        Delete(path, at, 1);
    if (unc) InsertText(path, 1, "\\");
}

void DropTrailingBackslash(CountedString& path) {
    CollapseBackslashes(path);
    if (LastChar(path) == '\\' && path.Length > 2 && path.Text[path.Length - 2] != ':')
        --path.Length;
}

void DefaultServerName(CountedString& result) {
    result.Length = 0;
    const uint8_t connection = DosNetDefaultConnection();
    const uint8_t* table = DosNetServerNameTable();
    // Without a shell the number is 0 (or anything) and the table is not there.
    if (connection < 1 || connection > kServerEntries || table == nullptr) return;
    const uint8_t* entry = table + (connection - 1) * kServerEntrySize;
    for (uint16_t i = 0; i < kServerEntrySize && entry[i] != 0; ++i)
        Append(result, static_cast<char>(entry[i]));
}

void TrueName(CountedString& path) {
    if (path.Length >= kCountedMax) {
        path.Length = 0;
        return;
    }
    const ZText z(path);
    // One byte more than the request fills, always NUL: an answer without its NUL stays inside.
    char answer[kTrueNameBuffer + 1];
    for (uint16_t i = 0; i <= kTrueNameBuffer; ++i)
        answer[i] = 0;
    const DosAnswer a = DosTrueName(z, answer);
    const uint8_t al = static_cast<uint8_t>(a.Value());
    path.Length = 0;
    if (a.Failed() || al == kPathNotFound || al == kInvalidDrive) return;
    for (uint16_t i = 0; i < kTrueNameBuffer && answer[i] != 0; ++i)
        Append(path, answer[i]);
}

void ExpandPath(const CountedString& path, CountedString& result) {
    char drive;
    uint16_t restStart;
    if (path.Length >= 2 && path.Text[1] == ':') {
        drive = Upper(path.Text[0]);
        restStart = 2;
    } else {
        drive = static_cast<char>('A' + DosCurrentDrive());
        restStart = 0;
    }
    ExpandBuffer raw;
    raw.Length = 0;
    raw.Add(drive);
    raw.Add(':');
    if (restStart >= path.Length || path.Text[restStart] != '\\') {
        raw.Add('\\');
        char dir[64];
        const uint8_t number = static_cast<uint8_t>(drive - 'A' + 1);
        if (!DosCurrentDirectory(number, dir).Failed()) {
            dir[63] = 0;
            raw.AddText(dir);
            if (dir[0] != 0) raw.Add('\\');
        }
    }
    for (uint16_t i = restStart; i < path.Length; ++i)
        raw.Add(path.Text[i]);

    ExpandBuffer folded;
    folded.Length = 0;
    for (uint16_t i = 0; i <= raw.Length; ++i) {
        if (i == raw.Length || raw.Text[i] == '\\') {
            FoldComponent(folded);
            if (i == raw.Length) break;
        }
        folded.Add(Upper(raw.Text[i]));
    }
    if (folded.Length > 0 && folded.Text[folded.Length - 1] == ':') folded.Add('\\');
    result.Length = 0;
    AppendBytes(result, folded.Text, folded.Length);
}

void NetCanonicalPath(CountedString& path) {
    Trim(path);
    ReplaceChar(path, '/', '\\');
    const uint8_t colon = FindChar(path, ':');
    if (colon > 2) {
        path.Text[colon - 1] = '\\';
        bool hasServer = false;
        for (uint16_t i = 0; i + 1 < colon; ++i)
            if (path.Text[i] == '\\') hasServer = true;
        if (!hasServer) {
            CountedString withServer;
            DefaultServerName(withServer);
            Append(withServer, '\\');
            AppendString(withServer, path);
            AssignString(path, withServer);
        }
        CollapseBackslashes(path);
        InsertText(path, 1, "\\\\");
    }
    if (path.Length == 0) Assign(path, ".");
    const bool driveRoot = path.Length == 3 && path.Text[1] == ':' && path.Text[2] == '\\';
    const bool loneBackslash = path.Length == 1 && path.Text[0] == '\\';
    if (driveRoot || IsBareDrive(path) || loneBackslash)
        Append(path, '.');
    else if (path.Length > 3 && LastChar(path) == '\\')
        Append(path, '.');
    TrueName(path);
    ReplaceChar(path, '/', '\\');
    ReplaceChar(path, static_cast<char>(0xAA), '*');
    if (path.Length >= 4 && path.Text[1] == ':' && path.Text[2] == '\\' && path.Text[3] == '\\')
        Delete(path, 1, 2);
}

void NetWarePath(CountedString& path) {
    NetCanonicalPath(path);
    if (path.Length >= 2 && path.Text[1] == ':') return;
    Delete(path, 1, 2);
    uint8_t slash = FindChar(path, '\\');
    if (slash == 0) {
        path.Length = 0;
        return;
    }
    path.Text[slash - 1] = '/';
    slash = FindChar(path, '\\');
    if (slash != 0)
        path.Text[slash - 1] = ':';
    else
        Append(path, ':');
}

void FullPathInPlace(CountedString& path) {
    if (path.Length == 0) Assign(path, ".");
    DropTrailingBackslash(path);
    if (IsBareDrive(path)) Append(path, '.');
    if (path.Length >= 2 && path.Text[0] == '\\' && path.Text[1] == '\\') {
        NetCanonicalPath(path);
        return;
    }
    if (FindChar(path, ':') >= 3) {
        NetWarePath(path);
        return;
    }
    CountedString expanded;
    ExpandPath(path, expanded);
    if (expanded.Length > 3 && LastChar(expanded) == '\\') --expanded.Length;
    AssignString(path, expanded);
}

void FullPath(const CountedString& path, CountedString& result) {
    AssignString(result, path);
    FullPathInPlace(result);
}

} // namespace lfn
