#include "lfn/file_operations.h"

#include "common/string_routines.h"
#include "lfn/lfn_requests.h"
#include "platform/dos_requests.h"

namespace lfn {

using namespace common;

namespace {

constexpr uint16_t kShortPathMax = 79;
constexpr uint16_t kShortDirectoryMax = 3 + 63;

} // namespace

bool IsShortName(const CountedString& path) {
    uint16_t start = 0;
    for (uint16_t i = 0; i < path.Length; ++i)
        if (path.Text[i] == '\\') start = static_cast<uint16_t>(i + 1);
    const uint16_t length = static_cast<uint16_t>(path.Length - start);
    const char* name = path.Text + start;
    if (length > 12) return false;
    uint16_t dot = 0;
    for (uint16_t i = 0; i < length; ++i)
        if (name[i] == '.') {
            dot = static_cast<uint16_t>(i + 1);
            break;
        }
    if (dot > 9) return false;
    if (dot == 0 && length > 8) return false;
    if (dot > 0 && length - dot > 3) return false;
    for (uint16_t i = 0; i < length; ++i)
        if (name[i] == ' ') return false;
    return true;
}

namespace {

// A path as the DOS requests take it: every "/" a "\\". The opening of every operation here.
CountedString DosForm(const CountedString& path) {
    CountedString copy;
    AssignString(copy, path);
    SlashesToBackslashes(copy);
    return copy;
}

} // namespace

void SlashesToBackslashes(CountedString& s) {
    for (uint16_t i = 0; i < s.Length; ++i)
        if (s.Text[i] == '/') s.Text[i] = '\\';
}

DosAnswer SetFileAttr(const CountedString& path, uint16_t attributes) {
    const CountedString copy = DosForm(path);
    const DosAnswer a = LfnSetAttr(copy, attributes);
    if (a.Failed()) {
        const ZText z(copy);
        (void)DosSetAttributes(z, attributes);
    }
    return a;
}

DosAnswer GetFileAttr(const CountedString& path, uint16_t& attributes) {
    const CountedString copy = DosForm(path);
    attributes = 0;
    const DosAnswer a = LfnGetAttr(copy, attributes);
    if (a.Failed()) {
        const ZText z(copy);
        uint16_t cx = 0;
        (void)DosGetAttributes(z, cx);
        attributes = cx;
    }
    return a;
}

DosAnswer EraseFile(const CountedString& path) {
    const CountedString copy = DosForm(path);
    DosAnswer a = LfnDelete(copy, 1, 0x00, kAttrReadOnlyHiddenSystem);
    // A read-only file is erased once its attributes are cleared; where they cannot be, the
    // refusal stands.
    if (a.Is(kAccessDenied) && !LfnSetAttr(copy, 0).Failed())
        a = LfnDelete(copy, 1, 0x00, kAttrReadOnlyHiddenSystem);
    // Done, or the long-name service knows no such file: then there is nothing to erase, and
    // no other name is tried.
    if (!a.Failed() || a.Is(kFileNotFound) || a.Is(kPathNotFound)) return a;
    // The short-name request works on the file's own short name: the path itself where long
    // names are not offered, else the alias of the same file.
    CountedString name;
    if (a.Is(kLfnNotOffered))
        AssignString(name, copy);
    else
        (void)GetShortName(copy, name);
    // It sees at most 79 characters, and a path cut there would name another file.
    if (name.Length > kShortPathMax) return FailedWith(kPathNotFound);
    const ZText z(name);
    a = DosDelete(z);
    if (a.Is(kAccessDenied) && !DosSetAttributes(z, 0).Failed()) a = DosDelete(z);
    return a;
}

DosAnswer RenameStep(const CountedString& oldName, const CountedString& newName) {
    const DosAnswer a = LfnRename(oldName, newName);
    if (!a.Failed() || a.Is(kAccessDenied)) return a;
    const ZText from(oldName), to(newName);
    const DosAnswer r = DosRename(from, to);
    return r.Failed() ? FailedWith(static_cast<uint16_t>(r.Error() & 0xFF)) : kDone;
}

DosAnswer RenameFile(const CountedString& oldName, const CountedString& newName) {
    const CountedString from = DosForm(oldName);
    CountedString to = DosForm(newName);
    const DosAnswer a = RenameStep(from, to);
    if (!a.Is(kAccessDenied)) return a;
    uint16_t attributes = 0;
    (void)GetFileAttr(from, attributes);
    if ((attributes & kAttrReadOnlyHiddenSystem) == 0) return a;
    (void)SetFileAttr(from, 0);
    const DosAnswer retried = RenameStep(from, to);
    (void)SetFileAttr(retried.Failed() ? from : to, attributes);
    return retried;
}

ReplaceAnswer ReplaceFile(const CountedString& newFile, const CountedString& oldFile) {
    const CountedString from = DosForm(newFile);
    CountedString to = DosForm(oldFile);
    const ZText a(from), b(to);
    const DosAnswer r = DosReplaceFile(a, b);
    if (!r.Failed()) return ReplaceAnswer{ReplaceResult::Replaced, 0};
    if (!r.Is(kLfnNotOffered)) return ReplaceAnswer{ReplaceResult::Refused, r.Error()};
    // Where a rename cannot replace a file, the old one is erased first, and the new one takes
    // the name the old one had, its long name in its own letter case, whatever spelling or
    // alias named it: the last part of its long path, or that whole path where the directory
    // as written and the long name together would pass 255 bytes.
    CountedString own;
    if (!LfnLongPath(true, to, own).Failed()) {
        const uint16_t ownStart = LastPartStart(own);
        const uint16_t ownLength = static_cast<uint16_t>(own.Length - ownStart);
        const uint16_t dirLength = LastPartStart(to);
        if (dirLength + ownLength <= kCountedMax) {
            to.Length = static_cast<uint8_t>(dirLength);
            AppendBytes(to, own.Text + ownStart, ownLength);
        } else {
            AssignString(to, own);
        }
    }
    // The outcome of the erase is not looked at: the rename's tells whether the name was free.
    (void)EraseFile(to);
    const DosAnswer renamed = RenameFile(from, to);
    if (renamed.Failed()) return ReplaceAnswer{ReplaceResult::Failed, renamed.Error()};
    return ReplaceAnswer{ReplaceResult::Replaced, 0};
}

void CurrentDir(CountedString& result) {
    CountedString dot;
    Assign(dot, ".");
    if (!LfnLongPath(true, dot, result).Failed()) return;
    result.Length = 0;
    Append(result, static_cast<char>('A' + DosCurrentDrive()));
    AppendText(result, ":\\");
    char dir[64];
    if (!DosCurrentDirectory(0, dir).Failed()) {
        dir[63] = 0;
        AppendText(result, dir);
    }
}

uint16_t DirectoryPathRoom() {
    CountedString dot, path;
    Assign(dot, ".");
    return LfnLongPath(true, dot, path).Failed() ? kShortDirectoryMax : kCountedMax;
}

DosAnswer GetShortName(const CountedString& path, CountedString& result) {
    const DosAnswer a = LfnShortPath(true, path, result);
    if (a.Failed()) AssignString(result, path);
    return a;
}

} // namespace lfn
