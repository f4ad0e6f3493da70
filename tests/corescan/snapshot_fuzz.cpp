// A seeded random run over snapshot bytes: headers of every shape, and DOS images whose MCBs,
// PSPs, environments and batch blocks are damaged at random. Each snapshot that parses is walked,
// named and listed as the program would. Nothing may crash, hang or read outside the image; the
// target is built with the address and undefined-behaviour sanitizers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "common/message.h"
#include "corescan/block_list.h"
#include "corescan/block_naming.h"
#include "corescan/dos_structures.h"
#include "corescan/snapshot_parse.h"
#include "dos6_arena.h"
#include "fuzz_exercise.h"
#include "test_machine.h"

using namespace common;

namespace {

// The listing and FREE write to standard output: sent to /dev/null while the fuzz runs.
class QuietOutput {
  public:
    QuietOutput() : saved_(dup(1)) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietOutput() {
        FlushMessages();
        dup2(saved_, 1);
        close(saved_);
    }

  private:
    int saved_;
};

using Clock = std::chrono::steady_clock;

// Seconds each part may run; the whole target stays well under twenty.
double Budget() {
    const char* s = std::getenv("CORESCAN_FUZZ_SECONDS");
    return s != nullptr ? std::atof(s) : 4.0;
}

uint32_t Seed() {
    const char* s = std::getenv("CORESCAN_FUZZ_SEED");
    return s != nullptr ? static_cast<uint32_t>(std::strtoul(s, nullptr, 0)) : 20240601u;
}

const char* const kKeys[] = {"list-of-lists",   "dos-version",  "conventional-kb", "own-psp",
                             "umb-link",        "umb-link-mcb", "xms-umb",         "xms-umb-size",
                             "xms-umb-segment", "os",           "future-key",      ""};

std::string RandomValue(std::mt19937& rng) {
    static const char* const kValues[] = {
        "0080:0026", "FFFF:FFFF", "0000:0000", "5.00", "6.22", "3.30", "0.00", "640",  "0", "65535",
        "0BA4",      "FFFF",      "1",         "B1",   "80",   "B0",   "00",   "9FFF", "",  "="};
    std::uniform_int_distribution<int> pick(0, 24);
    const int i = pick(rng);
    if (i < 20) return kValues[i];
    std::string junk;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = i - 19; n > 0; --n)
        junk += static_cast<char>(byte(rng));
    return junk;
}

// A valid header in random order, then damaged line by line now and then.
std::string RandomHeader(std::mt19937& rng) {
    static const char* const kValid[] = {"list-of-lists=0116:0026",
                                         "dos-version=6.22",
                                         "conventional-kb=640",
                                         "own-psp=1000",
                                         "umb-link=0",
                                         "umb-link-mcb=9FFF",
                                         "xms-umb=B1",
                                         "xms-umb-size=0400",
                                         "xms-umb-segment=D000",
                                         "os=MS-DOS"};
    std::uniform_int_distribution<int> choice(0, 99);
    std::vector<std::string> lines;
    for (int k = 0; k < 10; ++k)
        if (k < 4 || choice(rng) < 60) lines.push_back(kValid[k]);
    std::shuffle(lines.begin(), lines.end(), rng);
    std::string h = choice(rng) < 98 ? "DOS-MEMORY-SNAPSHOT 1\n" : "DOS-MEMORY-SNAPSHOT 1";
    for (const std::string& line : lines) {
        const int what = choice(rng);
        std::string out = line;
        if (what < 4) continue; // dropped
        if (what < 10) out = line.substr(0, line.find('=') + 1) + RandomValue(rng);
        if (what >= 10 && what < 13) out = kKeys[choice(rng) % 12] + ("=" + RandomValue(rng));
        h += out + (choice(rng) < 10 ? "\r\n" : "\n");
        if (what >= 97) h += out + "\n"; // repeated
    }
    if (choice(rng) < 95) h += "\n";
    return h;
}

// Runs the walk and the naming over the snapshot when it parses; true when it did.
bool Exercise(const std::string& bytes) {
    corescan::SnapshotLayout layout;
    corescan::SnapshotProblem problem;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!corescan::ParseSnapshot(data, static_cast<uint32_t>(bytes.size()), layout, problem)) {
        CountedString why;
        corescan::DescribeSnapshotProblem(problem, why);
        return false;
    }
    // Exactly the image's bytes on the heap, so that the sanitizer sees any read beyond them.
    std::vector<uint8_t> image(data + layout.ImageOffset,
                               data + layout.ImageOffset + layout.ImageLength);
    ExerciseImage(image, layout.Answers);
    return true;
}

TEST(SnapshotFuzz, RandomHeadersNeverCrash) {
    std::mt19937 rng(Seed());
    const auto end = Clock::now() + std::chrono::duration<double>(Budget() / 2);
    uint64_t runs = 0;
    uint64_t parsed = 0;
    QuietOutput quiet;
    std::uniform_int_distribution<int> byte(0, 255);
    while (Clock::now() < end) {
        std::string bytes = RandomHeader(rng);
        const int tail = byte(rng);
        for (int i = 0; i < tail; ++i)
            bytes += static_cast<char>(byte(rng));
        parsed += Exercise(bytes) ? 1 : 0;
        ++runs;
    }
    std::printf("%llu random headers, %llu of them valid snapshots\n",
                static_cast<unsigned long long>(runs), static_cast<unsigned long long>(parsed));
    EXPECT_GT(runs, 100u);
    EXPECT_GT(parsed, 0u);
}

// Damages a realistic arena: bytes of MCB headers, PSPs and environments, and whole words.
std::string DamagedDos6(std::mt19937& rng, const std::string& header,
                        const std::vector<uint8_t>& clean, const std::vector<uint32_t>& hotSpots) {
    std::vector<uint8_t> image = clean;
    std::uniform_int_distribution<int> choice(0, 99);
    std::uniform_int_distribution<int> byte(0, 255);
    const int damage = 1 + choice(rng) % 24;
    for (int i = 0; i < damage; ++i) {
        uint32_t at;
        if (choice(rng) < 80) {
            at = hotSpots[static_cast<size_t>(choice(rng)) % hotSpots.size()] + choice(rng) % 48;
        } else {
            at = static_cast<uint32_t>(std::uniform_int_distribution<uint32_t>(
                0, static_cast<uint32_t>(image.size() - 1))(rng));
        }
        if (at >= image.size()) continue;
        const int kind = choice(rng);
        if (kind < 50) {
            image[at] = static_cast<uint8_t>(byte(rng));
        } else if (kind < 70) {
            static const uint8_t kSignatures[] = {'M', 'Z', 0, 0xCD, 0x20};
            image[at] = kSignatures[choice(rng) % 5];
        } else if (at + 1 < image.size()) {
            static const uint16_t kWords[] = {0x0000, 0x0001, 0xFFFF, 0x9FFF,
                                              0xA000, 0x20CD, 0x0253};
            const uint16_t w = kWords[choice(rng) % 7];
            image[at] = static_cast<uint8_t>(w);
            image[at + 1] = static_cast<uint8_t>(w >> 8);
        }
    }
    if (choice(rng) < 10) image.resize(static_cast<size_t>(choice(rng)) * image.size() / 100);
    return header + std::string(image.begin(), image.end());
}

TEST(SnapshotFuzz, DamagedArenasNeverCrash) {
    std::mt19937 rng(Seed() ^ 0x5EED);
    std::vector<std::string> headers;
    std::vector<uint8_t> clean;
    std::vector<uint32_t> hotSpots;
    {
        Dos6Arena a = BuildDos6Arena();
        clean = a.memory.Image();
        headers.push_back(a.memory.SnapshotHeader());
        a.memory.SetUmbLink(true);
        headers.push_back(a.memory.SnapshotHeader());
        a.memory.SetDosVersion(3, 30);
        headers.push_back(a.memory.SnapshotHeader());
        TestMachine machine(a.memory);
        for (const corescan::BlockRecord* r : machine.BuildList()) {
            hotSpots.push_back(corescan::McbSegmentOf(*r) * 16u);
            hotSpots.push_back(r->Segment * 16u);
            hotSpots.push_back(r->Segment * 16u + 0x2C);
            hotSpots.push_back(r->Segment * 16u + 0x80);
        }
    }
    const auto end = Clock::now() + std::chrono::duration<double>(Budget() / 2);
    uint64_t runs = 0;
    QuietOutput quiet;
    while (Clock::now() < end) {
        Exercise(DamagedDos6(rng, headers[runs % headers.size()], clean, hotSpots));
        ++runs;
    }
    std::printf("%llu damaged arenas\n", static_cast<unsigned long long>(runs));
    EXPECT_GT(runs, 100u);
}

} // namespace
