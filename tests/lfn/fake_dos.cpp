#include "tests/lfn/fake_dos.h"

#include "stream_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

FakeDos machine;

DosAnswer Ok(uint16_t ax = 0) {
    return DosAnswer{false, ax};
}
DosAnswer Fail(uint16_t code) {
    return DosAnswer{true, code};
}
const DosAnswer kNotOffered{true, 0x7100};

void FillLong(const FakeEntry& e, void* record) {
    uint8_t* r = static_cast<uint8_t*>(record);
    std::memset(r, 0xEE, 318); // what a system leaves is not zero
    r[0] = e.Attributes;
    r[1] = r[2] = r[3] = 0;
    std::memcpy(r + 44, e.Name.c_str(), std::min<size_t>(e.Name.size() + 1, 260));
    std::memcpy(r + 304, e.ShortName.c_str(), std::min<size_t>(e.ShortName.size() + 1, 14));
}

void FillShort(const FakeEntry& e) {
    uint8_t* dta = static_cast<uint8_t*>(machine.TransferArea);
    dta[21] = e.Attributes;
    dta[22] = 0x34; // time 1234h, date 5678h
    dta[23] = 0x12;
    dta[24] = 0x78;
    dta[25] = 0x56;
    dta[26] = 100;
    dta[27] = dta[28] = dta[29] = 0;
    const std::string& n = e.ShortName.empty() ? e.Name : e.ShortName;
    std::memset(dta + 30, 0, 13);
    std::memcpy(dta + 30, n.c_str(), std::min<size_t>(n.size(), 12));
}

} // namespace

FakeDos& Fake() {
    return machine;
}

void ResetFake() {
    machine = FakeDos{};
}

// Canonical names and the NetWare shell.
DosAnswer DosTrueName(const char* path, char* canonical) {
    machine.TrueNameReceived.emplace_back(path);
    std::string answer = path;
    DosAnswer a = Ok();
    if (machine.TrueName) a = machine.TrueName(path, answer);
    // The system writes up to 128 bytes; an answer of 128 bytes comes without its NUL.
    std::memcpy(canonical, answer.data(), std::min<size_t>(answer.size(), 128));
    if (answer.size() < 128) canonical[answer.size()] = 0;
    return a;
}
uint8_t DosNetDefaultConnection() {
    return machine.Connection;
}
const uint8_t* DosNetServerNameTable() {
    return machine.HasServerTable ? machine.ServerTable.data() : nullptr;
}

// Drives and directories.
uint8_t DosCurrentDrive() {
    return machine.CurrentDrive;
}
uint8_t DosSelectDrive(uint8_t drive) {
    machine.CurrentDrive = drive;
    return 26;
}
DosAnswer DosCurrentDirectory(uint8_t drive, char* path) {
    const uint8_t number = drive == 0 ? static_cast<uint8_t>(machine.CurrentDrive + 1) : drive;
    for (uint8_t d : machine.FailingDirectoryDrives)
        if (d == number) return Fail(15);
    const std::string dir = machine.Directories[number];
    std::memcpy(path, dir.c_str(), std::min<size_t>(dir.size() + 1, 64));
    path[63] = 0;
    return Ok();
}

// Searches.
void DosSetTransferArea(void* area) {
    machine.TransferArea = area;
    machine.TransferAreasSet.push_back(area);
}
DosAnswer DosFindFirst(const char* pattern, uint16_t attributes) {
    ++machine.ShortFirstCalls;
    machine.ShortPatterns.emplace_back(pattern);
    machine.ShortMasks.push_back(attributes);
    if (machine.ShortFirstError != 0) return Fail(machine.ShortFirstError);
    if (machine.ShortEntries.empty()) return Fail(18);
    uint8_t* dta = static_cast<uint8_t*>(machine.TransferArea);
    dta[0] = 1; // the next entry, kept in the search state as DOS keeps its own
    FillShort(machine.ShortEntries[0]);
    return Ok();
}
DosAnswer DosFindNext() {
    ++machine.ShortNextCalls;
    uint8_t* dta = static_cast<uint8_t*>(machine.TransferArea);
    const size_t k = dta[0];
    if (k >= machine.ShortEntries.size()) return Fail(18);
    dta[0] = static_cast<uint8_t>(k + 1);
    FillShort(machine.ShortEntries[k]);
    return Ok();
}
DosAnswer DosLfnFindFirst(const char* pattern, uint8_t, uint8_t, uint16_t, void* record,
                          uint16_t& nameFlags) {
    ++machine.LongFirstCalls;
    machine.LongPatterns.emplace_back(pattern);
    if (!machine.LongNamesOffered) return kNotOffered;
    if (machine.LongFirstError != 0) return Fail(machine.LongFirstError);
    if (machine.LongEntries.empty()) return Fail(2);
    const uint16_t handle = machine.NextHandle++;
    machine.OpenLongSearches[handle] = 1;
    FillLong(machine.LongEntries[0], record);
    nameFlags = 0x0003;
    return Ok(handle);
}
DosAnswer DosLfnFindNext(uint16_t handle, uint16_t, void* record, uint16_t& nameFlags) {
    if (!machine.LongNamesOffered) return kNotOffered;
    auto it = machine.OpenLongSearches.find(handle);
    if (it == machine.OpenLongSearches.end()) return Fail(6);
    if (it->second >= machine.LongEntries.size()) return Fail(18);
    FillLong(machine.LongEntries[it->second++], record);
    nameFlags = 0x0001;
    return Ok();
}
DosAnswer DosLfnFindClose(uint16_t handle) {
    if (!machine.LongNamesOffered) return kNotOffered;
    machine.ClosedHandles.push_back(handle);
    if (machine.OpenLongSearches.erase(handle) == 0) return Fail(6);
    return Ok();
}

namespace {

// A queued answer for the request, if one waits.
bool TakeQueued(const char* key, DosAnswer& answer) {
    auto it = machine.Queued.find(key);
    if (it == machine.Queued.end() || it->second.empty()) return false;
    const uint16_t code = it->second.front();
    it->second.pop_front();
    if (code == 0) return false; // the files answer this one
    answer = Fail(code);
    return true;
}

void Log(const std::string& what) {
    machine.Calls.push_back(what);
}

DosAnswer DeleteFile(const char* key, const char* name) {
    Log(std::string(key) + " " + name);
    DosAnswer a;
    if (TakeQueued(key, a)) return a;
    auto it = machine.Files.find(name);
    if (it == machine.Files.end()) return Fail(2);
    if (it->second & 0x01) return Fail(5);
    machine.Files.erase(it);
    return Ok();
}

DosAnswer RenameFile(const char* key, const char* from, const char* to) {
    Log(std::string(key) + " " + from + " " + to);
    DosAnswer a;
    if (TakeQueued(key, a)) return a;
    auto it = machine.Files.find(from);
    if (it == machine.Files.end()) return Fail(2);
    if (machine.Files.count(to) != 0) return Fail(5);
    const uint16_t attributes = it->second;
    machine.Files.erase(it);
    machine.Files[to] = attributes;
    return Ok();
}

DosAnswer Attributes(const char* key, const char* name, bool set, uint16_t& attributes) {
    Log(std::string(key) + " " + name + (set ? " " + std::to_string(attributes) : ""));
    DosAnswer a;
    if (TakeQueued(key, a)) return a;
    auto it = machine.Files.find(name);
    if (it == machine.Files.end()) return Fail(2);
    if (set)
        it->second = attributes;
    else
        attributes = it->second;
    return Ok(attributes);
}

} // namespace

DosAnswer DosChangeDirectory(const char* path) {
    Log(std::string("3B ") + path);
    DosAnswer a;
    if (TakeQueued("3B", a)) return a;
    return Ok();
}
DosAnswer DosOpen(const char* name, uint8_t) {
    Log(std::string("3D ") + name);
    DosAnswer a;
    if (TakeQueued("3D", a)) return a;
    return machine.Files.count(name) != 0 ? Ok(5) : Fail(2);
}
DosAnswer DosCreate(const char* name, uint16_t) {
    Log(std::string("3C ") + name);
    DosAnswer a;
    if (TakeQueued("3C", a)) return a;
    machine.Files[name] = 0x20;
    return Ok(6);
}
DosAnswer DosCreateNew(const char* name, uint16_t) {
    Log(std::string("5B ") + name);
    DosAnswer a;
    if (TakeQueued("5B", a)) return a;
    if (machine.Files.count(name) != 0) return Fail(80);
    machine.Files[name] = 0x20;
    return Ok(6);
}
DosAnswer DosLfnOpenCreate(const char* name, uint16_t, uint16_t, uint16_t action,
                           uint16_t& actionTaken) {
    if (!machine.LongNamesOffered) return kNotOffered;
    Log("716C " + std::to_string(action) + " " + name);
    DosAnswer a;
    if (TakeQueued("716C", a)) return a;
    if (machine.Files.count(name) != 0) return (action & 0x03) != 0 ? Ok(6) : Fail(80);
    if ((action & 0x10) == 0) return Fail(2);
    machine.Files[name] = 0x20;
    actionTaken = 2;
    return Ok(6);
}
namespace {
// A request DOS does not have: 7100h unless a code is queued (0: the files answer).
bool Unoffered(const char* key, DosAnswer& answer) {
    auto it = machine.Queued.find(key);
    if (it == machine.Queued.end() || it->second.empty()) {
        answer = kNotOffered;
        return true;
    }
    return TakeQueued(key, answer);
}
} // namespace
DosAnswer DosReplaceFile(const char* oldName, const char* newName) {
    Log(std::string("REPLACE ") + oldName + " " + newName);
    DosAnswer a;
    if (Unoffered("REPLACE", a)) return a;
    auto it = machine.Files.find(oldName);
    if (it == machine.Files.end()) return Fail(2);
    const uint16_t attributes = it->second;
    machine.Files.erase(it);
    machine.Files[newName] = attributes;
    return Ok();
}
DosAnswer DosLinkTarget(const char* name, char* target) {
    Log(std::string("LINK ") + name);
    DosAnswer a;
    if (Unoffered("LINK", a)) return a;
    std::strcpy(target, machine.LinkTarget.c_str());
    return Ok();
}
DosAnswer DosInheritPermissions(uint16_t, uint16_t) {
    Log("INHERIT");
    return kNotOffered;
}
bool DosHandlesSameFile(uint16_t, uint16_t) {
    return false;
}
DosAnswer DosClose(uint16_t) {
    return Ok();
}
DosAnswer DosRead(uint16_t, void*, uint16_t) {
    return Ok(0);
}
DosAnswer DosWrite(uint16_t, const void*, uint16_t count) {
    return Ok(count);
}
StreamAnswer StreamRead(uint16_t, void*, StreamCount) {
    return {false, 0};
}
StreamAnswer StreamWrite(uint16_t, const void*, StreamCount count) {
    return {false, count};
}
DosAnswer DosSeek(uint16_t, uint8_t, int32_t, uint32_t& position) {
    position = 0;
    return Ok();
}
DosAnswer DosGetFileTime(uint16_t, uint16_t& time, uint16_t& date) {
    time = date = 0;
    return Ok();
}
DosAnswer DosSetFileTime(uint16_t, uint16_t, uint16_t) {
    return Ok();
}
DosAnswer DosDeviceInfo(uint16_t, uint16_t& info) {
    info = 0;
    return Ok();
}
DosAnswer DosDelete(const char* name) {
    return DeleteFile("41", name);
}
DosAnswer DosRename(const char* oldName, const char* newName) {
    return RenameFile("56", oldName, newName);
}
DosAnswer DosGetAttributes(const char* name, uint16_t& attributes) {
    return Attributes("4300", name, false, attributes);
}
DosAnswer DosSetAttributes(const char* name, uint16_t attributes) {
    return Attributes("4301", name, true, attributes);
}
bool DosSameFile(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}
bool DosHandleIsFile(uint16_t, const char*) {
    return false;
}
DosAnswer DosLfnDelete(const char* name, uint16_t, uint8_t, uint8_t) {
    if (!machine.LongNamesOffered) return kNotOffered;
    return DeleteFile("7141", name);
}
DosAnswer DosLfnAttributes(const char* name, uint8_t action, uint16_t& attributes) {
    if (!machine.LongNamesOffered) return kNotOffered;
    return Attributes("7143", name, action == 1, attributes);
}
DosAnswer DosLfnRename(const char* oldName, const char* newName) {
    if (!machine.LongNamesOffered) return kNotOffered;
    return RenameFile("7156", oldName, newName);
}
DosAnswer DosLfnPathName(const char* name, uint8_t kind, uint8_t flags, char* result) {
    if (!machine.LongNamesOffered) return kNotOffered;
    Log("7160 " + std::to_string(kind) + " " + std::to_string(flags) + " " + name);
    DosAnswer a;
    if (TakeQueued("7160", a)) return a;
    const std::string answer = machine.PathNameAnswer.empty() ? name : machine.PathNameAnswer;
    // The service writes at most 260 bytes and a NUL.
    const size_t n = std::min<size_t>(answer.size(), 260);
    std::memcpy(result, answer.data(), n);
    result[n] = 0;
    return Ok();
}
uint16_t DosVersion() {
    return machine.Version;
}
DosAnswer DosCountryInfo(uint8_t* buffer) {
    if (machine.CountryFails) return Fail(1);
    std::memset(buffer, 0xEE, 34);
    for (int i = 0; i < 4; ++i)
        buffer[0x12 + i] = static_cast<uint8_t>(machine.CaseMapRoutine >> (8 * i));
    return Ok();
}
uint8_t CallCaseMap(uint32_t routine, uint8_t character) {
    if (routine != machine.CaseMapRoutine) return 0;
    machine.CaseMapCalls.push_back(character);
    return static_cast<uint8_t>('a' + (machine.CaseMapCalls.size() - 1) % 26);
}
void DosExit(uint8_t code) {
    std::exit(code);
}
uint16_t StopMessageHandle() {
    return 1;
}
bool BiosKeyWaiting() {
    return true;
}
uint16_t BiosReadKey() {
    return 0x1C0D;
}
uint8_t ReleaseSliceRequest() {
    return 0x80;
}
void DosIdleCall() {}
const uint8_t* ProcessCommandTail() {
    static const uint8_t tail[] = {0, '\r'};
    return tail;
}
const char* ProcessProgramPath() {
    return "C:\\LINETIDY.EXE";
}
const char* ProcessEnvironment() {
    return "\0";
}
uint16_t StackRoom() {
    return 0xFFFF;
}
void ProgramMain() {}
