// Snapshot files: the header as the format defines it, the image behind it, and one clear line
// for every way a file can be unusable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "corescan/image_arena.h"
#include "corescan/snapshot_parse.h"
#include "memory_image_builder.h"
#include "programs/host/snapshot_file.h"

using namespace common;

namespace {

const std::string kGoodHeader = "DOS-MEMORY-SNAPSHOT 1\n"
                                "list-of-lists=0080:0026\n"
                                "dos-version=5.00\n"
                                "conventional-kb=640\n"
                                "own-psp=0BA4\n"
                                "umb-link=0\n"
                                "umb-link-mcb=9FFF\n"
                                "xms-umb=B1\n"
                                "os=\n"
                                "\n";

bool Parse(const std::string& bytes, corescan::SnapshotLayout& layout, std::string& why) {
    corescan::SnapshotProblem problem;
    const bool ok = corescan::ParseSnapshot(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<uint32_t>(bytes.size()), layout, problem);
    CountedString text;
    corescan::DescribeSnapshotProblem(problem, text);
    why.assign(text.Text, text.Length);
    return ok;
}

// Replaces the first line that starts with prefix (the whole line) by replacement lines.
std::string WithLine(const std::string& prefix, const std::string& replacement) {
    std::string h = kGoodHeader;
    const size_t at = h.find(prefix);
    const size_t end = h.find('\n', at);
    return h.replace(at, end - at + 1, replacement);
}

TEST(SnapshotHeader, ExampleOfTheFormatIsRead) {
    corescan::SnapshotLayout layout;
    std::string why;
    ASSERT_TRUE(Parse(kGoodHeader + "\x01\x02", layout, why)) << why;
    const corescan::MachineAnswers& a = layout.Answers;
    EXPECT_EQ(a.ListOfLists.Segment, 0x0080);
    EXPECT_EQ(a.ListOfLists.Offset, 0x0026);
    EXPECT_EQ(a.DosVersionAx, 0x0005);
    EXPECT_EQ(a.ConventionalKb, 640);
    EXPECT_EQ(a.OwnPsp, 0x0BA4);
    EXPECT_EQ(a.UmbLink, 0);
    EXPECT_TRUE(a.HasUmbLinkMcb);
    EXPECT_EQ(a.UmbLinkMcb, 0x9FFF);
    EXPECT_TRUE(a.HasXms);
    EXPECT_EQ(a.XmsUmbAnswer, 0xB1);
    EXPECT_EQ(a.XmsUmbSize, 0);
    EXPECT_FALSE(a.HasXmsUmbSegment);
    EXPECT_EQ(layout.ImageOffset, kGoodHeader.size());
    EXPECT_EQ(layout.ImageLength, 2u);
}

TEST(SnapshotHeader, ConventionalKilobytesTakeAnySixteenBitValue) {
    // The INT 12h answer is a word: 0 to 65535 (65536 is refused, see KbTooBig).
    for (const uint32_t kb : {0u, 1u, 640u, 65534u, 65535u}) {
        corescan::SnapshotLayout layout;
        std::string why;
        const std::string line = "conventional-kb=" + std::to_string(kb) + "\n";
        ASSERT_TRUE(Parse(WithLine("conventional-kb", line), layout, why)) << kb << ": " << why;
        EXPECT_EQ(layout.Answers.ConventionalKb, kb);
    }
}

struct Accepted {
    const char* name;
    std::string bytes;
};

class AcceptedHeaders : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedHeaders, AreRead) {
    corescan::SnapshotLayout layout;
    std::string why;
    EXPECT_TRUE(Parse(GetParam().bytes, layout, why)) << why;
}

std::string Crlf(std::string s) {
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedHeaders,
    ::testing::Values(
        Accepted{"CrBeforeLf", Crlf(kGoodHeader)},
        Accepted{"OnlyRequiredKeys", "DOS-MEMORY-SNAPSHOT 1\nown-psp=0001\nconventional-kb=0\n"
                                     "dos-version=3.30\nlist-of-lists=ffff:0000\n\n"},
        Accepted{"UnknownKeyIgnored", WithLine("os=", "video=VGA\nvideo=EGA\nos=MS-DOS\n")},
        Accepted{"EmptyImage", kGoodHeader},
        Accepted{"LargestImage", kGoodHeader + std::string(1114096, '\0')},
        Accepted{"OsWithEqualsSign", WithLine("os=", "os=A=B\n")}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::string bytes;
    std::string why;
};

class RefusedHeaders : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedHeaders, SayWhatIsWrong) {
    corescan::SnapshotLayout layout;
    std::string why;
    EXPECT_FALSE(Parse(GetParam().bytes, layout, why));
    EXPECT_EQ(why, GetParam().why);
}

const std::string kNotSnapshot =
    "line 1: not a DOS memory snapshot (the first line must be \"DOS-MEMORY-SNAPSHOT 1\")";

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedHeaders,
    ::testing::Values(
        Refused{"EmptyFile", "", kNotSnapshot},
        Refused{"OtherVersion", "DOS-MEMORY-SNAPSHOT 2\n" + kGoodHeader.substr(22), kNotSnapshot},
        Refused{"TrailingBlank", "DOS-MEMORY-SNAPSHOT 1 \n" + kGoodHeader.substr(22), kNotSnapshot},
        Refused{"LowerCase", "dos-memory-snapshot 1\n" + kGoodHeader.substr(22), kNotSnapshot},
        Refused{"NoLineEnd", "DOS-MEMORY-SNAPSHOT 1", kNotSnapshot},
        Refused{"Binary",
                std::string("\x7F"
                            "ELF\x02\x01\x01\x00\n",
                            9),
                kNotSnapshot},
        Refused{"NoEmptyLine", kGoodHeader.substr(0, kGoodHeader.size() - 1),
                "the header does not end with an empty line"},
        Refused{"NotKeyValue", WithLine("os=", "garbage\n"), "line 9: not of the form key=value"},
        Refused{"EmptyKey", WithLine("os=", "=5\n"), "line 9: not of the form key=value"},
        Refused{"RepeatedKey", WithLine("os=", "own-psp=0BA4\n"), "line 9: repeated key own-psp"},
        Refused{"RepeatedOptionalKey", WithLine("os=", "os=\nos=\n"), "line 10: repeated key os"},
        Refused{"MissingListOfLists", WithLine("list-of-lists", ""), "missing key list-of-lists"},
        Refused{"MissingDosVersion", WithLine("dos-version", ""), "missing key dos-version"},
        Refused{"MissingConventional", WithLine("conventional-kb", ""),
                "missing key conventional-kb"},
        Refused{"MissingOwnPsp", WithLine("own-psp", ""), "missing key own-psp"},
        Refused{"ImageTooLong", kGoodHeader + std::string(1114097, '\0'),
                "the memory image is longer than 1114096 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadValue {
    const char* name;
    std::string line;
};

class BadValues : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadValues, AreRefusedNamingTheKey) {
    const std::string line = GetParam().line;
    const std::string key = line.substr(0, line.find('='));
    corescan::SnapshotLayout layout;
    std::string why;
    const std::string bytes = WithLine(key + "=", line + "\n");
    EXPECT_FALSE(Parse(bytes, layout, why));
    EXPECT_NE(why.find("bad value for " + key), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadValues,
    ::testing::Values(
        BadValue{"PointerWithoutColon", "list-of-lists=00800026"},
        BadValue{"PointerShortSegment", "list-of-lists=080:0026"},
        BadValue{"PointerNotHex", "list-of-lists=00G0:0026"},
        BadValue{"PointerLong", "list-of-lists=0080:00260"},
        BadValue{"VersionOneDigitMinor", "dos-version=6.2"},
        BadValue{"VersionNoMinor", "dos-version=6"}, BadValue{"VersionNoMajor", "dos-version=.22"},
        BadValue{"VersionMajorTooBig", "dos-version=256.00"},
        BadValue{"VersionHex", "dos-version=A.00"}, BadValue{"KbEmpty", "conventional-kb="},
        BadValue{"KbNegative", "conventional-kb=-640"},
        BadValue{"KbTooBig", "conventional-kb=65536"}, BadValue{"KbBlank", "conventional-kb= 640"},
        BadValue{"PspThreeDigits", "own-psp=BA4"}, BadValue{"PspFiveDigits", "own-psp=00BA4"},
        BadValue{"LinkTwo", "umb-link=2"}, BadValue{"LinkEmpty", "umb-link="},
        BadValue{"LinkMcbShort", "umb-link-mcb=FFF"}, BadValue{"XmsThreeDigits", "xms-umb=0B1"},
        BadValue{"XmsNotHex", "xms-umb=ZZ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotImage, BytesBeyondTheImageReadAsFF) {
    std::string bytes = kGoodHeader + "\x11\x22\x33";
    corescan::SnapshotLayout layout;
    std::string why;
    ASSERT_TRUE(Parse(bytes, layout, why));
    std::vector<uint8_t> image(bytes.begin() + layout.ImageOffset, bytes.end());
    corescan::ImageArena arena(image.data(), static_cast<uint32_t>(image.size()), layout.Answers);
    EXPECT_EQ(arena.ReadByte(0, 2), 0x33);
    EXPECT_EQ(arena.ReadByte(0, 3), 0xFF);
    EXPECT_EQ(arena.ReadWord(0, 2), 0xFF33);
    EXPECT_EQ(arena.ReadByte(0xFFFF, 0xFFFF), 0xFF);
    arena.WriteWord(0, 2, 0x4455); // the half beyond the image is lost
    EXPECT_EQ(arena.ReadWord(0, 2), 0xFF55);
}

TEST(SnapshotImage, OffsetsWrapWithinTheirSegment) {
    MemoryImageBuilder m;
    m.PokeByte(0x1000, 0xFFFF, 0x12);
    m.PokeByte(0x1000, 0x0000, 0x34);
    std::vector<uint8_t> image = m.Image();
    corescan::ImageArena arena(image.data(), static_cast<uint32_t>(image.size()), m.Answers());
    EXPECT_EQ(arena.ReadWord(0x1000, 0xFFFF), 0x3412);
}

TEST(SnapshotServices, LinkSwitchAndBlockRelease) {
    MemoryImageBuilder m;
    m.SetUmbLinkMcb(0x9FFF);
    m.WriteMcb(0x9FFF, 'Z', 0x0008, 0x2800);
    m.WriteMcb(0x1000, 'M', 0x1234, 0x0010);
    m.WriteMcb(0x2000, 'Q', 0x1234, 0x0010);
    std::vector<uint8_t> image = m.Image();
    corescan::ImageArena arena(image.data(), static_cast<uint32_t>(image.size()), m.Answers());
    EXPECT_EQ(arena.SetUmbLinkState(1).Error(), 0);
    EXPECT_EQ(arena.ReadByte(0x9FFF, 0), 'M');
    EXPECT_EQ(arena.GetUmbLinkState(), 1);
    EXPECT_EQ(arena.SetUmbLinkState(0).Error(), 0);
    EXPECT_EQ(arena.ReadByte(0x9FFF, 0), 'Z');
    EXPECT_EQ(arena.GetUmbLinkState(), 0);
    const DosAnswer released = arena.ReleaseBlock(0x1001);
    EXPECT_FALSE(released.Carry);
    EXPECT_EQ(arena.ReadWord(0x1000, 1), 0);
    const DosAnswer refused = arena.ReleaseBlock(0x2001);
    EXPECT_TRUE(refused.Carry);
    EXPECT_EQ(refused.Ax, 9);
    EXPECT_EQ(arena.ReadWord(0x2000, 1), 0x1234);

    MemoryImageBuilder noLink;
    std::vector<uint8_t> other = noLink.Image();
    corescan::ImageArena without(other.data(), static_cast<uint32_t>(other.size()),
                                 noLink.Answers());
    EXPECT_EQ(without.SetUmbLinkState(1).Error(), 1);
}

TEST(SnapshotServices, XmsAnswers) {
    MemoryImageBuilder m;
    m.SetXms(0x00, 0x0123, 0xD000);
    std::vector<uint8_t> image = m.Image();
    corescan::ImageArena arena(image.data(), static_cast<uint32_t>(image.size()), m.Answers());
    EXPECT_FALSE(arena.XmsPresent()); // not before detection
    arena.XmsDetect();
    EXPECT_TRUE(arena.XmsPresent());
    uint16_t segment = 0x7777;
    uint16_t size = 0;
    EXPECT_EQ(arena.XmsRequestUmb(0xFFFF, segment, size), 0);
    EXPECT_EQ(segment, 0xD000);
    EXPECT_EQ(size, 0x0123);

    m.SetXms(0xB0, 0x0040);
    std::vector<uint8_t> image2 = m.Image();
    corescan::ImageArena smaller(image2.data(), static_cast<uint32_t>(image2.size()), m.Answers());
    smaller.XmsDetect();
    segment = 0x7777;
    EXPECT_EQ(smaller.XmsRequestUmb(0xFFFF, segment, size), 0xB0);
    EXPECT_EQ(segment, 0x7777); // untouched on failure
    EXPECT_EQ(size, 0x0040);
}

class SnapshotFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/snapXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir_;
};

TEST_F(SnapshotFiles, BuilderSnapshotLoadsWithItsImage) {
    MemoryImageBuilder m;
    m.SetOwnPsp(0x1234);
    m.PokeBytes(0x2000, 0, "memory");
    const std::string path = dir_ + "/built.snapshot";
    m.WriteSnapshot(path);
    LoadedSnapshot s;
    std::string message;
    ASSERT_TRUE(LoadSnapshotFile(path, s, message)) << message;
    EXPECT_EQ(s.Answers.OwnPsp, 0x1234);
    EXPECT_EQ(s.Image, m.Image());
}

TEST_F(SnapshotFiles, EveryFaultIsOneLineNamingTheFile) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Write("bad-first", "DOS-MEMORY-SNAPSHOT 9\n\n"), "not a DOS memory snapshot"},
        {Write("missing", WithLine("own-psp", "")), "missing key own-psp"},
        {Write("repeated", WithLine("os=", "os=\nos=\n")), "repeated key os"},
        {Write("bad-value", WithLine("umb-link=", "umb-link=yes\n")), "bad value for umb-link"},
        {dir_ + "/absent", "cannot be opened (No such file or directory)"},
        {dir_, "is not a regular file"},
    };
    for (const auto& [path, fault] : cases) {
        LoadedSnapshot s;
        std::string message;
        EXPECT_FALSE(LoadSnapshotFile(path, s, message));
        EXPECT_EQ(message.find("corescan: snapshot " + path + ": "), 0u) << message;
        EXPECT_NE(message.find(fault), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST_F(SnapshotFiles, UnreadableFileIsRefused) {
    const std::string path = Write("locked", kGoodHeader);
    chmod(path.c_str(), 0);
    if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights that read anything";
    LoadedSnapshot s;
    std::string message;
    EXPECT_FALSE(LoadSnapshotFile(path, s, message));
    EXPECT_NE(message.find("cannot be opened (Permission denied)"), std::string::npos);
}

} // namespace
