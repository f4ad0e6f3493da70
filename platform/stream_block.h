// The converter's stream blocks: the seam where each platform gives its block size (StreamCount,
// kStreamBlockSize, the buffers' alignment, the compared tail, the output's slack and the fast
// path's window) and its block requests (StreamRead, StreamWrite, CopyUntilControl,
// MarkControls, CopyWindow, PassPlainLineRun). The platform's part, stream_block_platform.h,
// comes from the include directory of that platform's stream-block target (stream_block_host,
// stream_block_dos), which holds that header alone.
#pragma once

#include "stream_block_platform.h"
