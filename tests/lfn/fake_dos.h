// A scripted DOS machine for the long-name services' unit tests: every request of
// platform/dos.h answers from the state below, and the requests that matter are recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"

struct FakeEntry {
    FakeEntry(std::string name, std::string shortName = "", uint8_t attributes = 0x20)
        : Name(std::move(name)), ShortName(std::move(shortName)), Attributes(attributes) {}
    std::string Name;      // long name (the short search delivers ShortName or Name)
    std::string ShortName; // what the long search puts in the short-name field
    uint8_t Attributes;
};

struct FakeDos {
    // Drives: 0 = A. Current directories without drive and leading backslash.
    uint8_t CurrentDrive = 2;
    std::map<uint8_t, std::string> Directories; // drive number 1 = A
    std::vector<uint8_t> FailingDirectoryDrives;

    // AH=60h: answers what the function gives; by default the path it received.
    std::function<DosAnswer(const std::string&, std::string&)> TrueName;
    std::vector<std::string> TrueNameReceived;

    // NetWare shell: AL of F002h and the server name table of EF04h (nullptr: none).
    uint8_t Connection = 0;
    std::vector<uint8_t> ServerTable;
    bool HasServerTable = false;

    // Long-name search: the first answer is either an error code or the entries.
    bool LongNamesOffered = true;
    uint16_t LongFirstError = 0; // nonzero: 714Eh answers this code
    std::vector<FakeEntry> LongEntries;
    uint16_t NextHandle = 1;
    std::map<uint16_t, size_t> OpenLongSearches; // handle -> next entry
    std::vector<uint16_t> ClosedHandles;
    std::vector<std::string> LongPatterns;
    int LongFirstCalls = 0;

    // Short-name search.
    uint16_t ShortFirstError = 0;
    std::vector<FakeEntry> ShortEntries;
    std::vector<std::string> ShortPatterns;
    std::vector<uint16_t> ShortMasks;
    int ShortFirstCalls = 0;
    int ShortNextCalls = 0;
    void* TransferArea = nullptr;
    std::vector<void*> TransferAreasSet;

    // Named files: the name as a request receives it -> its DOS attributes. File requests are
    // logged in order ("7141 A.TXT"); a code queued under a request's key ("7141", "41",
    // "7156", "56", "7143", "4300", "4301", "7160", "3D", "3C", "3B") answers once in place of
    // the files; a queued 0 lets the files answer that call. AH=3Bh succeeds unless a code is
    // queued for it.
    std::map<std::string, uint16_t> Files;
    std::vector<std::string> Calls;
    std::map<std::string, std::deque<uint16_t>> Queued;
    std::string PathNameAnswer; // what 7160h writes; empty: the name it received
    // Requests that DOS does not offer ("REPLACE", "LINK", "INHERIT" in the log): by default
    // they answer 7100h as the DOS build's do; a queued code answers in their place, and a
    // queued 0 lets the replacement rename over the old file and the link answer LinkTarget.
    std::string LinkTarget;

    // Version (AL major, AH minor) and the country's case map: the far pointer 3800h puts at
    // offset 12h (0: none) and the characters the routine was called with. It answers 'a' + the
    // call's number, so that every entry it filled can be told from the default table.
    uint16_t Version = 0x0007;
    bool CountryFails = true;
    uint32_t CaseMapRoutine = 0;
    std::vector<uint8_t> CaseMapCalls;
};

// The machine that the requests answer from; reset by each test.
FakeDos& Fake();
void ResetFake();
