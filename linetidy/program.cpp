// The converter's run: options, conversion, return to the start directory, summary.
#include "common/command_tail.h"
#include "common/message.h"
#include "common/runtime_error.h"
#include "linetidy/convert_file.h"
#include "linetidy/directory_change.h"
#include "linetidy/options.h"
#include "linetidy/settings.h"
#include "linetidy/wildcard_walk.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace common;

namespace {

// The run's records, ProgramMain's alone, are kept in fixed memory rather than in its frame: on
// DOS the stack keeps all its room for the levels of the walk. The two stream buffers of the
// file conversion are fixed memory too (they would not fit on the stack).
Settings RunSettings;
RunCounts Counts;
FileConversion File;
alignas(kStreamBufferAlignment) uint8_t InBuffer[kStreamBufferSize];
alignas(kStreamBufferAlignment) uint8_t OutBuffer[kOutputBufferSize];
uint8_t InTail[kStreamTailSize];

} // namespace

} // namespace linetidy

using namespace linetidy;

// The platform's entry: the converter's run.
void ProgramMain() {
    // Every procedure is handed the records that it reads or changes.
    Settings& settings = RunSettings;
    RunCounts& counts = Counts;
    FileConversion& file = File;
    counts = {0, 0, 0};
    file.InFile.Buffer = InBuffer;
    file.OutFile.Buffer = OutBuffer;
    file.InFile.Tail = InTail;
    CommandLine line;
    InitCommandTail(line);
    ParseOptions(line, settings);
    const ConverterRun run = {settings, counts, file};
    if (settings.Recurse)
        WalkDirectory(run, settings.WalkRoot);
    else
        ConvertSpec(run, settings.InName, settings.OutName);
    const DosAnswer entered = EnterDirectory(settings.StartDir);
    if (entered.Failed()) RunTimeError(entered.Error(), kSiteDirectory);
    // A check answers whether any file would change.
    if (settings.CheckOnly) EndProgram(counts.FilesChanged > 0 ? 1 : 0);
    if (!settings.Quiet && counts.FilesConverted > 1) {
        WriteLineEnd();
        WriteDecimal(counts.FilesConverted);
        WriteText(" Files Converted");
        if (counts.DirsConverted > 1) {
            WriteText(" in ");
            WriteDecimal(counts.DirsConverted);
            WriteText(" Directories");
        }
        WriteLineEnd();
    }
    EndProgram(0);
}
