// The converter's run: options, conversion, return to the start directory, summary.
#include "common/command_tail.h"
#include "common/message.h"
#include "common/runtime_error.h"
#include "linetidy/convert_file.h"
#include "linetidy/convert_spec.h"
#include "linetidy/directory_change.h"
#include "linetidy/options.h"
#include "linetidy/settings.h"
#include "platform/dos.h"

namespace {

// The two stream buffers of the run's FileConversion: fixed memory, since on DOS they would
// not fit on the stack.
alignas(kStreamBufferAlignment) uint8_t InBuffer[kStreamBufferSize];
alignas(kStreamBufferAlignment) uint8_t OutBuffer[kStreamBufferSize];

} // namespace

void ProgramMain() {
    // The run's records: every procedure is handed the ones it reads or changes.
    Settings settings;
    RunCounts counts = {0, 0};
    FileConversion file = {};
    file.InFile.Buffer = InBuffer;
    file.OutFile.Buffer = OutBuffer;
    CommandLine line;
    InitCommandTail(line);
    ParseOptions(line, settings);
    const ConverterRun run = {settings, counts, file};
    if (settings.Recurse)
        WalkDirectory(run, settings.WalkRoot);
    else
        ConvertSpec(run, settings.InName, settings.OutName);
    if (const uint16_t code = EnterDirectory(settings.StartDir)) RunTimeError(code, kSiteDirectory);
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
