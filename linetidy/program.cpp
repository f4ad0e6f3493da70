// The converter's run: options, conversion, return to the start directory, summary.
#include "common/command_tail.h"
#include "common/message.h"
#include "common/runtime_error.h"
#include "linetidy/convert_spec.h"
#include "linetidy/directory_change.h"
#include "linetidy/options.h"
#include "linetidy/settings.h"
#include "platform/dos.h"

void ProgramMain() {
    CommandLine line;
    InitCommandTail(line);
    ParseOptions(line);
    if (Recurse)
        WalkDirectory(WalkRoot);
    else
        ConvertSpec(InName, OutName);
    if (const uint16_t code = EnterDirectory(StartDir)) RunTimeError(code, kSiteDirectory);
    if (!Quiet && FilesConverted > 1) {
        WriteLineEnd();
        WriteDecimal(FilesConverted);
        WriteText(" Files Converted");
        if (DirsConverted > 1) {
            WriteText(" in ");
            WriteDecimal(DirsConverted);
            WriteText(" Directories");
        }
        WriteLineEnd();
    }
    EndProgram(0);
}
