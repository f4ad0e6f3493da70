// The numbers DOS speaks in, named once for the core, both platforms and the tests: the error
// codes its services leave in AX, the attribute bits of directory entries, open modes and
// actions, seek methods, device information and the standard handles.
#pragma once

#include <cstdint>

// Error codes: AX after a request that set the carry. The converter also ends with the code of
// the error it reports as its exit code.
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kNotEnoughMemory = 8;
constexpr uint16_t kInvalidMemoryBlock = 9;
constexpr uint16_t kInvalidDrive = 15;
constexpr uint16_t kNotSameDevice = 17;
constexpr uint16_t kNoMoreFiles = 18;
constexpr uint16_t kSeekError = 25;
constexpr uint16_t kReadFault = 30;
constexpr uint16_t kGeneralFailure = 31;
constexpr uint16_t kDiskFull = 39;
constexpr uint16_t kFileExists = 80;
// Not a DOS code but the run-time error of a write that stored fewer bytes than asked.
constexpr uint16_t kDiskWriteError = 101;
// What a system without the long-name services (INT 21h AX=71xxh) answers to each of them,
// and what the platform answers to a service it does not offer at all (links, permission bits,
// a replacing rename).
constexpr uint16_t kLfnNotOffered = 0x7100;

// Attribute bits of a directory entry.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
// The bits that make a file refuse an erase or a rename, or hide it from a plain search.
constexpr uint8_t kAttrReadOnlyHiddenSystem = kAttrReadOnly | kAttrHidden | kAttrSystem;

// Access modes of an open (AL of AH=3Dh, BX of AX=716Ch).
constexpr uint8_t kOpenRead = 0x00;
constexpr uint8_t kOpenWrite = 0x01;
constexpr uint8_t kOpenReadWrite = 0x02;
// The bits of the mode that hold the access; the others say how a file is shared.
constexpr uint8_t kOpenAccessBits = 0x03;
// Actions of the long-name open or create (DX of AX=716Ch); kLfnCreateMissing alone creates
// only a new file.
constexpr uint16_t kLfnOpenExisting = 0x01;
constexpr uint16_t kLfnTruncateExisting = 0x02;
constexpr uint16_t kLfnCreateMissing = 0x10;

// Methods of a seek (AL of AH=42h): from the start, the current position or the end.
constexpr uint8_t kSeekFromStart = 0;
constexpr uint8_t kSeekFromCurrent = 1;
constexpr uint8_t kSeekFromEnd = 2;

// Device information (DX of AX=4400h): the handle is a character device, not a file.
constexpr uint16_t kDeviceInfoIsDevice = 0x80;
// Of a device: it is the console's input or its output.
constexpr uint16_t kDeviceInfoConsoleInput = 0x01;
constexpr uint16_t kDeviceInfoConsoleOutput = 0x02;

// The handles every program inherits open, standard input to the printer.
constexpr uint16_t kStandardInput = 0;
constexpr uint16_t kStandardOutput = 1;
constexpr uint16_t kStandardError = 2;
constexpr uint16_t kStandardAux = 3;
constexpr uint16_t kStandardPrinter = 4;
