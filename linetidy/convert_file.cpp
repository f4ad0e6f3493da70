#include "linetidy/convert_file.h"

#include "common/message.h"
#include "common/string_routines.h"
#include "lfn/file_error.h"
#include "lfn/file_operations.h"
#include "lfn/lfn_requests.h"
#include "linetidy/line_engine.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"
#include "platform/dos.h"

bool UsingTemp;
uint16_t ErrorCode;

namespace {

struct FileStamp {
    uint16_t Time;
    uint16_t Date;
    bool Valid; // a stamp that could not be read is never copied
};
FileStamp InputStamp;

void ContextFor(CountedString& context, const char* what, const CountedString& name) {
    Assign(context, what);
    AppendString(context, name);
}

// Whether a name denotes the file being read: the same text, the same file by its names, or
// the file behind the input handle (standard input may be redirected from it).
bool IsInputFile(const CountedString& inName, const CountedString& name) {
    if (inName.Length != 0 && Equal(name, inName)) return true;
    char z[256];
    ToZ(name, z);
    if (inName.Length != 0) {
        char in[256];
        ToZ(inName, in);
        if (DosSameFile(in, z)) return true;
    }
    return DosHandleIsFile(InFile.Handle, z);
}

} // namespace

void ResetFileState() {
    ResetLineEngine();
    UsingTemp = false;
}

void ReadStamp(uint16_t handle) {
    InputStamp.Valid = !DosGetFileTime(handle, InputStamp.Time, InputStamp.Date).Carry;
}

void StampAndClose(uint16_t handle) {
    if (InputStamp.Valid) (void)DosSetFileTime(handle, InputStamp.Time, InputStamp.Date);
    (void)DosClose(handle);
}

void ReportError(const CountedString& context) {
    if (ErrorCode == 0) ErrorCode = TakeOpenResult();
    if (ErrorCode == 0) return;
    FlushMessages();
    WriteErrorText("\r\nError: ");
    switch (ErrorCode) {
    case 2:
        WriteErrorText("File not Found");
        break;
    case 3:
        WriteErrorText("Directory not Found");
        break;
    case 5:
        WriteErrorText("Access Denied");
        break;
    default: {
        CountedString number;
        number.Length = 0;
        AppendDecimal(number, ErrorCode);
        WriteErrorString(number);
    }
    }
    WriteErrorText(" while ");
    WriteErrorString(context);
    WriteErrorText("\r\n");
    EndProgram(static_cast<uint8_t>(ErrorCode));
}

namespace {

bool IsReadOnlyFile(const CountedString& name) {
    uint16_t attributes = 0;
    if (LfnGetAttr(name, attributes) == 0) return (attributes & 0x01) != 0;
    char z[256];
    ToZ(name, z);
    const DosAnswer a = DosGetAttributes(z, attributes);
    return !a.Carry && (attributes & 0x01) != 0;
}

} // namespace

void OpenFiles(const CountedString& inName, const CountedString& outName) {
    OpenInput(InFile, inName);
    if (InFile.Mode == StreamMode::Closed) {
        // A long name that the plain open refuses is opened by its short alias.
        ErrorCode = 0;
        CountedString shortName;
        GetShortName(inName, shortName);
        OpenInput(InFile, shortName);
    }
    CountedString context;
    ContextFor(context, "Opening ", inName);
    ReportError(context);
    ReadStamp(InFile.Handle);

    // The output is never created over the input it reads: the same file under another
    // spelling goes through the temporary file as an in-place conversion does. When the input
    // is the temporary file itself there is nowhere to write, and it is refused untouched.
    const bool sameFile = outName.Length != 0 && IsInputFile(inName, outName);
    if (sameFile || !IsShortName(outName)) {
        UsingTemp = true;
        // A read-only second file is refused here as its direct creation would refuse it;
        // the erase before the rename would otherwise clear its attribute and replace it.
        if (IsInputFile(inName, TempName) || (!sameFile && IsReadOnlyFile(outName)))
            ErrorCode = 5;
        else
            CreateOutput(OutFile, TempName);
    } else {
        CreateOutput(OutFile, outName);
    }
    ContextFor(context, "Opening ", outName);
    ReportError(context);
}

void CloseFiles(const CountedString& outName) {
    FlushOutput(OutFile);
    StampAndClose(OutFile.Handle);
    OutFile.Mode = StreamMode::Closed;
    CloseInput(InFile);
    if (!UsingTemp) return;
    EraseFile(outName);
    RenameFile(TempName, outName);
    ErrorCode = FileError;
    CountedString context;
    Assign(context, "Renaming ");
    AppendString(context, TempName);
    AppendText(context, " to ");
    AppendString(context, outName);
    ReportError(context);
}

void ConvertFile(const CountedString& inName, const CountedString& outName) {
    ResetFileState();
    if (OutputIsConsole && !Quiet) {
        WriteText("Converting ");
        WriteString(inName);
        if (!Equal(outName, inName)) {
            WriteText(" to ");
            WriteString(outName);
        }
        WriteLineEnd();
    }
    OpenFiles(inName, outName);
    CountedString line;
    while (LinesRemain()) {
        ReadLine(line);
        WriteLine(line);
    }
    CloseFiles(outName);
    ++FilesConverted;
}
