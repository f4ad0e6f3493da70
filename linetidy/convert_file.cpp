#include "linetidy/convert_file.h"

#include "common/message.h"
#include "common/standard_output.h"
#include "common/string_routines.h"
#include "lfn/file_operations.h"
#include "lfn/lfn_requests.h"
#include "linetidy/line_engine.h"
#include "linetidy/settings.h"
#include "linetidy/temp_file.h"
#include "linetidy/text_stream.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace common;
using namespace lfn;

namespace {

void ContextFor(CountedString& context, const char* what, const CountedString& name) {
    Assign(context, what);
    AppendString(context, name);
}

// Whether a name denotes the file being read: the same text, the same file by its names, or
// the file behind the input handle (standard input may be redirected from it).
bool IsInputFile(const TextStream& input, const CountedString& inName, const CountedString& name) {
    if (inName.Length != 0 && Equal(name, inName)) return true;
    const ZText z(name);
    if (inName.Length != 0) {
        const ZText in(inName);
        if (DosSameFile(in, z)) return true;
    }
    return DosHandleIsFile(input.Handle, z);
}

} // namespace

void ResetFileState(const Settings& settings, FileConversion& file) {
    ResetLineEngine(file.Engine, settings, file.InFile, file.OutFile);
    file.UsingTemp = false;
    file.Unnamed = false;
    file.CheckOnly = settings.CheckOnly;
    file.OutFile.Deferred = nullptr;
    file.TempPath.Length = 0;
}

void ReadStamp(FileStamp& stamp, uint16_t handle) {
    stamp.Valid = !DosGetFileTime(handle, stamp.Time, stamp.Date).Failed();
}

namespace {

// The error file.ErrorCode with its text (nullptr: the number), and the end of the program.
[[noreturn]] void ReportFailure(const FileConversion& file, const char* text,
                                const CountedString& context) {
    FlushMessages();
    WriteErrorText("\r\nError: ");
    if (text != nullptr) {
        WriteErrorText(text);
    } else {
        CountedString number;
        number.Length = 0;
        AppendDecimal(number, file.ErrorCode);
        WriteErrorString(number);
    }
    WriteErrorText(" while ");
    WriteErrorString(context);
    WriteErrorText("\r\n");
    EndProgram(static_cast<uint8_t>(file.ErrorCode));
}

} // namespace

void ReportError(const FileConversion& file, const CountedString& context) {
    if (file.ErrorCode == 0) return;
    const char* text = nullptr;
    switch (file.ErrorCode) {
    case kFileNotFound:
        text = "File not Found";
        break;
    case kPathNotFound:
        text = "Directory not Found";
        break;
    case kAccessDenied:
        text = "Access Denied";
        break;
    }
    ReportFailure(file, text, context);
}

namespace {

bool IsReadOnlyFile(const CountedString& name) {
    uint16_t attributes = 0;
    if (!LfnGetAttr(name, attributes).Failed()) return (attributes & kAttrReadOnly) != 0;
    const ZText z(name);
    const DosAnswer a = DosGetAttributes(z, attributes);
    return !a.Failed() && (attributes & kAttrReadOnly) != 0;
}

bool IsDevice(uint16_t handle) {
    uint16_t info = 0;
    return !DosDeviceInfo(handle, info).Failed() && (info & kDeviceInfoIsDevice) != 0;
}

// The output starts as a comparison with the input: a replacement made at the first
// difference beside the replaced file, or for a check nothing at all.
void CompareWithInput(FileConversion& file, bool checkOnly) {
    file.Pending.Twin = &file.InFile;
    file.Pending.Target = &file.ReplacedName;
    file.Pending.TempPath = &file.TempPath;
    file.Pending.CheckOnly = checkOnly;
    DeferOutput(file.OutFile, file.Pending);
}

// What a named output other than the input is: missing (a new file), a device (written as the
// stream it is, never replaced), or a file that a temporary file will replace, so that the old
// text stays whole until the new one is. Answers done or the refusal for the error report: a
// read-only file is refused (the erase before the rename would otherwise clear it), asked by
// its attribute, since not every system refuses to open one for writing.
enum class OutputKind : uint8_t { Missing, Device, File };

DosAnswer ProbeOutput(FileConversion& file, const CountedString& outName, OutputKind& kind) {
    const ZText z(outName);
    const DosAnswer a = DosOpen(z, kOpenWrite);
    if (a.Is(kFileNotFound)) {
        kind = OutputKind::Missing;
        return kDone;
    }
    if (a.Failed()) return a;
    if (IsDevice(a.Value())) {
        file.OutFile.Handle = a.Value();
        file.OutFile.Mode = StreamMode::Output;
        file.OutFile.FillCount = file.OutFile.ReadIndex = 0;
        kind = OutputKind::Device;
        return kDone;
    }
    (void)DosClose(a.Value()); // opened only to be looked at; nothing was written
    kind = OutputKind::File;
    return IsReadOnlyFile(outName) ? FailedWith(kAccessDenied) : kDone;
}

// The file that the temporary file will replace: the output itself, or for a link the file at
// its end, beside which the temporary file must lie.
DosAnswer FindReplacedName(FileConversion& file, const CountedString& outName) {
    char target[256];
    const DosAnswer a = DosLinkTarget(ZText(outName), target);
    if (!a.Failed()) {
        file.ReplacedName.Length = 0;
        AppendText(file.ReplacedName, target);
        return kDone;
    }
    if (!a.Is(kLfnNotOffered)) return a;
    AssignString(file.ReplacedName, outName);
    return kDone;
}

// Whether the input is one of the temporary files beside the replaced file, by its name or,
// for standard input, by its handle: such a file may be the only copy of another one, and it
// is never converted into a replacement.
bool InputIsTempFile(const FileConversion& file, const CountedString& inName) {
    if (inName.Length != 0) return IsTempName(inName);
    for (uint16_t n = 0; n < kTempNames; ++n) {
        CountedString candidate;
        if (!TempCandidate(file.ReplacedName, n, candidate)) break;
        if (DosHandleIsFile(file.InFile.Handle, ZText(candidate))) return true;
    }
    return false;
}

// The temporary file that will replace the output. In place, where the system leaves a file
// whose text does not change as it is, nothing is created before the text first differs.
DosAnswer CreateReplacement(FileConversion& file, const CountedString& inName,
                            const CountedString& outName, bool inPlace) {
    file.UsingTemp = true;
    const DosAnswer found = FindReplacedName(file, outName);
    if (found.Failed()) return found;
    if (!Equal(file.ReplacedName, outName)) {
        // A link: a file that a search found has become one since, and is no file of its
        // directory any more; a named one must still lead to the file that was opened.
        if (file.FoundBySearch) return FailedWith(kAccessDenied);
        const ZText z(file.ReplacedName);
        if (inPlace && !DosHandleIsFile(file.InFile.Handle, z)) return FailedWith(kAccessDenied);
    }
    if (InputIsTempFile(file, inName)) return FailedWith(kAccessDenied);
    file.OutputIsNew = true;
    if (inPlace && DosLeavesUnchangedFiles()) {
        CompareWithInput(file, false);
        return kDone;
    }
    return CreateTempBeside(file.OutFile, file.ReplacedName, file.TempPath);
}

// A new file under a short name is created as itself (unnamed until its end where the system
// allows), and a new long name through the temporary file, as a short-name system can give a
// long name only by a rename. A name that is taken meanwhile is replaced as an existing one.
DosAnswer CreateNewFile(FileConversion& file, const CountedString& inName,
                        const CountedString& outName) {
    if (!IsShortName(outName)) return CreateReplacement(file, inName, outName, false);
    file.OutputIsNew = true;
    DosAnswer a = CreateUnnamedOutput(file.OutFile, outName);
    if (!a.Failed()) {
        file.Unnamed = true;
        return a;
    }
    if (a.Is(kLfnNotOffered)) a = CreateNewOutput(file.OutFile, outName);
    if (!a.Is(kFileExists)) return a;
    return CreateReplacement(file, inName, outName, false);
}

DosAnswer CreateTarget(FileConversion& file, const CountedString& inName,
                       const CountedString& outName) {
    if (outName.Length == 0) {
        // Standard input appended to standard output would read its own output without end.
        // Nothing at all goes to that file, not even the messages held for it.
        if (DosHandlesSameFile(file.InFile.Handle, kStandardOutput)) {
            ReleaseStandardOutput();
            return FailedWith(kAccessDenied);
        }
        return CreateOutput(file.OutFile, outName);
    }
    // The output is never created over the input it reads: the same file under another
    // spelling goes through the temporary file as an in-place conversion does. A device is
    // no file that could be replaced.
    if (IsInputFile(file.InFile, inName, outName)) {
        if (IsDevice(file.InFile.Handle)) return FailedWith(kAccessDenied);
        return CreateReplacement(file, inName, outName, true);
    }
    OutputKind kind = OutputKind::Missing;
    const DosAnswer probed = ProbeOutput(file, outName, kind);
    if (probed.Failed()) return probed;
    if (kind == OutputKind::Device) return kDone;
    if (kind == OutputKind::Missing) return CreateNewFile(file, inName, outName);
    return CreateReplacement(file, inName, outName, false);
}

// The unnamed output gets its name: a new output its own (where that is taken meanwhile, it
// replaces what holds it), a replacement the first free temporary name beside the file.
DosAnswer NameOutput(FileConversion& file, const CountedString& outName) {
    if (!file.UsingTemp) {
        const ZText z(outName);
        const DosAnswer a = DosNameUnnamed(file.OutFile.Handle, z, false);
        if (!a.Is(kFileExists)) return a;
        file.UsingTemp = true;
        const DosAnswer found = FindReplacedName(file, outName);
        if (found.Failed()) return found;
    }
    return NameTempBeside(file.OutFile.Handle, file.ReplacedName, file.TempPath);
}

// A check creates nothing: the conversion is compared with the input, whatever the output
// name, and the input's blocks are shown to the scan as they are read.
void CheckAgainstInput(const Settings& settings, FileConversion& file) {
    CompareWithInput(file, true);
    StartScan(file.Changes, settings.LineEndMode, settings.StripHighBit, settings.TabsToSpaces,
              settings.WrapWidth);
    file.InFile.Scan = &file.Changes;
}

// A file of a checked walk by its path from where the walk began: the name it was given
// there, and the directories below it.
void WriteWalkPath(const Settings& settings, const FileConversion& file) {
    CountedString here;
    CurrentDir(here);
    const CountedString& start = settings.WalkStart;
    if (start.Length != 0) {
        WriteString(start);
        if (start.Text[start.Length - 1] != '\\' && start.Text[start.Length - 1] != ':')
            WriteText("\\");
    }
    if (here.Length > file.WalkBase + 1u) {
        CountedString below;
        below.Length = 0;
        AppendBytes(below, here.Text + file.WalkBase + 1,
                    static_cast<uint16_t>(here.Length - file.WalkBase - 1));
        WriteString(below);
        WriteText("\\");
    }
}

// The end of a check: a file that would change is named, with what would change in it.
void FinishCheck(const Settings& settings, RunCounts& counts, FileConversion& file,
                 const CountedString& inName) {
    const bool same = FinishComparing(file.OutFile);
    CloseInput(file.InFile);
    if (same) return;
    ++counts.FilesChanged;
    FinishScan(file.Changes);
    CountedString what;
    DescribeChanges(file.Changes, what);
    if (settings.Recurse && file.WalkBase != 0) WriteWalkPath(settings, file);
    if (inName.Length == 0)
        WriteText("standard input");
    else
        WriteString(inName);
    WriteText(": ");
    WriteString(what);
    WriteLineEnd();
}

} // namespace

void OpenFiles(FileConversion& file, const CountedString& inName, const CountedString& outName) {
    file.ErrorCode = OpenInput(file.InFile, inName).Error();
    if (file.ErrorCode != 0) {
        // A long name that the plain open refuses is opened by its short alias (the name
        // itself where it has none).
        CountedString shortName;
        (void)GetShortName(inName, shortName);
        file.ErrorCode = OpenInput(file.InFile, shortName).Error();
    }
    CountedString context;
    ContextFor(context, "Opening ", inName);
    ReportError(file, context);
    ReadStamp(file.InputStamp, file.InFile.Handle);

    file.OutputIsNew = false;
    if (file.CheckOnly) return;
    file.ErrorCode = CreateTarget(file, inName, outName).Error();
    ContextFor(context, "Opening ", outName);
    ReportError(file, context);
}

void CloseFiles(FileConversion& file, const CountedString& outName) {
    // A text that came out as the file was leaves the file exactly as it is.
    if (file.OutFile.Mode == StreamMode::Comparing && FinishComparing(file.OutFile)) {
        CloseInput(file.InFile);
        return;
    }
    if (file.OutFile.Deferred == &file.Pending && file.Pending.Error != 0) {
        file.ErrorCode = file.Pending.Error;
        CountedString context;
        ContextFor(context, "Opening ", outName);
        ReportError(file, context);
    }
    FlushOutput(file.OutFile);
    // A temporary file without a name is named at the end, as is a new output made unnamed.
    if (file.UsingTemp && file.TempPath.Length == 0) file.Unnamed = true;
    // Only now, with the whole text written, may others read what the run created.
    if (file.OutputIsNew) (void)DosInheritPermissions(file.InFile.Handle, file.OutFile.Handle);
    if (file.InputStamp.Valid)
        (void)DosSetFileTime(file.OutFile.Handle, file.InputStamp.Time, file.InputStamp.Date);
    if (file.Unnamed) {
        file.ErrorCode = NameOutput(file, outName).Error();
        CountedString context;
        ContextFor(context, "Opening ", outName);
        ReportError(file, context);
    }
    // A close can report a write that failed late: nothing is replaced after it.
    CloseOutput(file.OutFile);
    CloseInput(file.InFile);
    if (!file.UsingTemp) {
        KeepOutput();
        return;
    }
    const ReplaceAnswer replaced = ReplaceFile(file.TempPath, file.ReplacedName);
    file.ErrorCode = replaced.Error;
    // A replacement refused as a whole left the old file as it was, and the report's end
    // erases the converted copy. Where the old file was erased first, the copy is all there is.
    if (replaced.Result != ReplaceResult::Refused) KeepOutput();
    CountedString context;
    Assign(context, "Renaming ");
    AppendString(context, file.TempPath);
    AppendText(context, " to ");
    AppendString(context, outName);
    ReportError(file, context);
}

void ConvertFile(const Settings& settings, RunCounts& counts, FileConversion& file,
                 const CountedString& inName, const CountedString& outName) {
    ResetFileState(settings, file);
    if (settings.OutputIsConsole && !settings.Quiet) {
        WriteText("Converting ");
        WriteString(inName);
        if (!Equal(outName, inName)) {
            WriteText(" to ");
            WriteString(outName);
        }
        WriteLineEnd();
    }
    OpenFiles(file, inName, outName);
    if (file.CheckOnly) CheckAgainstInput(settings, file);
    CountedString line;
    while (LinesRemain(file.Engine)) {
        ReadLine(file.Engine, line);
        WriteLine(file.Engine, line);
    }
    if (file.CheckOnly) {
        FinishCheck(settings, counts, file, inName);
        return;
    }
    CloseFiles(file, outName);
    ++counts.FilesConverted;
}

} // namespace linetidy
