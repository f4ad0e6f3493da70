#include "lfn/file_operations.h"

#include "common/string_routines.h"
#include "lfn/file_error.h"
#include "lfn/lfn_requests.h"
#include "platform/dos_requests.h"

uint16_t FileError;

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

void SetFileAttr(const CountedString& path, uint16_t attributes) {
    const CountedString copy = DosForm(path);
    FileError = LfnSetAttr(copy, attributes);
    if (FileError != 0) {
        const ZText z(copy);
        (void)DosSetAttributes(z, attributes);
    }
}

uint16_t GetFileAttr(const CountedString& path) {
    const CountedString copy = DosForm(path);
    uint16_t attributes = 0;
    FileError = LfnGetAttr(copy, attributes);
    if (FileError != 0) {
        const ZText z(copy);
        uint16_t cx = 0;
        (void)DosGetAttributes(z, cx);
        attributes = cx;
    }
    return attributes;
}

void EraseFile(const CountedString& path) {
    const CountedString copy = DosForm(path);
    FileError = LfnDelete(copy, 1, 0x00, kAttrReadOnlyHiddenSystem);
    // A read-only file is erased once its attributes are cleared; where they cannot be, the
    // refusal stands.
    if (FileError == kAccessDenied && LfnSetAttr(copy, 0) == 0)
        FileError = LfnDelete(copy, 1, 0x00, kAttrReadOnlyHiddenSystem);
    // Done, or the long-name service knows no such file: then there is nothing to erase, and
    // no other name is tried.
    if (FileError == 0 || FileError == kFileNotFound || FileError == kPathNotFound) return;
    // The short-name request works on the file's own short name: the path itself where long
    // names are not offered, else the alias of the same file.
    CountedString name;
    if (FileError == kLfnNotOffered)
        AssignString(name, copy);
    else
        GetShortName(copy, name);
    // It sees at most 79 characters, and a path cut there would name another file.
    if (name.Length > kShortPathMax) {
        FileError = kPathNotFound;
        return;
    }
    const ZText z(name);
    FileError = DosDelete(z).Error();
    if (FileError == kAccessDenied && !DosSetAttributes(z, 0).Failed())
        FileError = DosDelete(z).Error();
}

void RenameStep(const CountedString& oldName, const CountedString& newName) {
    FileError = LfnRename(oldName, newName);
    if (FileError == 0 || FileError == kAccessDenied) return;
    const ZText a(oldName), b(newName);
    const DosAnswer r = DosRename(a, b);
    FileError = r.Failed() ? static_cast<uint16_t>(r.Error() & 0xFF) : 0;
}

void RenameFile(const CountedString& oldName, const CountedString& newName) {
    const CountedString from = DosForm(oldName);
    CountedString to = DosForm(newName);
    RenameStep(from, to);
    if (FileError != kAccessDenied) return;
    uint16_t outcome = kAccessDenied;
    const uint16_t attributes = GetFileAttr(from);
    if ((attributes & kAttrReadOnlyHiddenSystem) != 0) {
        SetFileAttr(from, 0);
        RenameStep(from, to);
        outcome = FileError;
        SetFileAttr(outcome == 0 ? to : from, attributes);
    }
    FileError = outcome;
}

ReplaceResult ReplaceFile(const CountedString& newFile, const CountedString& oldFile) {
    const CountedString from = DosForm(newFile);
    CountedString to = DosForm(oldFile);
    const ZText a(from), b(to);
    const DosAnswer r = DosReplaceFile(a, b);
    FileError = r.Error();
    if (FileError == 0) return ReplaceResult::Replaced;
    if (FileError != kLfnNotOffered) return ReplaceResult::Refused;
    // Where a rename cannot replace a file, the old one is erased first, and the new one takes
    // the name the old one had, its long name in its own letter case, whatever spelling or
    // alias named it: the last part of its long path, or that whole path where the directory
    // as written and the long name together would pass 255 bytes.
    CountedString own;
    if (LfnLongPath(true, to, own) == 0) {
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
    EraseFile(to);
    RenameFile(from, to);
    return FileError == 0 ? ReplaceResult::Replaced : ReplaceResult::Failed;
}

void CurrentDir(CountedString& result) {
    CountedString dot;
    Assign(dot, ".");
    FileError = LfnLongPath(true, dot, result);
    if (FileError == 0) return;
    result.Length = 0;
    Append(result, static_cast<char>('A' + DosCurrentDrive()));
    AppendText(result, ":\\");
    char dir[64];
    if (!DosCurrentDirectory(0, dir).Failed()) {
        dir[63] = 0;
        AppendText(result, dir);
    }
    FileError = 0;
}

uint16_t DirectoryPathRoom() {
    CountedString dot, path;
    Assign(dot, ".");
    return LfnLongPath(true, dot, path) == 0 ? kCountedMax : kShortDirectoryMax;
}

void GetShortName(const CountedString& path, CountedString& result) {
    FileError = LfnShortPath(true, path, result);
    if (FileError != 0) AssignString(result, path);
}
