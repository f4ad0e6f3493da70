#include "corescan/snapshot_parse.h"

#include "common/string_routines.h"

namespace corescan {

using namespace common;

namespace {

struct Text {
    const uint8_t* Bytes;
    uint32_t Length;
};

bool Same(const Text& t, const char* s) {
    uint32_t i = 0;
    for (; s[i] != 0; ++i)
        if (i >= t.Length || t.Bytes[i] != static_cast<uint8_t>(s[i])) return false;
    return i == t.Length;
}

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly `digits` hexadecimal digits from position at.
bool ParseHex(const Text& t, uint32_t at, uint8_t digits, uint16_t& value) {
    if (t.Length < at + digits) return false;
    uint16_t v = 0;
    for (uint8_t i = 0; i < digits; ++i) {
        const int d = HexDigit(t.Bytes[at + i]);
        if (d < 0) return false;
        v = static_cast<uint16_t>(v << 4 | d);
    }
    value = v;
    return true;
}

bool ParseHexWhole(const Text& t, uint8_t digits, uint16_t& value) {
    return t.Length == digits && ParseHex(t, 0, digits, value);
}

// Decimal digits only, from..to, no larger than max.
bool ParseDecimal(const Text& t, uint32_t from, uint32_t to, uint32_t max, uint32_t& value) {
    if (from >= to) return false;
    uint32_t v = 0;
    for (uint32_t i = from; i < to; ++i) {
        const uint8_t c = t.Bytes[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > max) return false;
    }
    value = v;
    return true;
}

bool ParseFarPointer(const Text& t, FarPointer& p) {
    return t.Length == 9 && t.Bytes[4] == ':' && ParseHex(t, 0, 4, p.Segment) &&
           ParseHex(t, 5, 4, p.Offset);
}

// "major.minor" with a two-digit minor: AL major, AH minor, as INT 21h AH=30h answers.
bool ParseVersion(const Text& t, uint16_t& ax) {
    uint32_t dot = 0;
    while (dot < t.Length && t.Bytes[dot] != '.')
        ++dot;
    if (dot == t.Length || t.Length - dot - 1 != 2) return false;
    uint32_t major = 0;
    uint32_t minor = 0;
    if (!ParseDecimal(t, 0, dot, 255, major) || !ParseDecimal(t, dot + 1, t.Length, 99, minor))
        return false;
    ax = static_cast<uint16_t>(minor << 8 | major);
    return true;
}

enum Key : uint8_t {
    kListOfLists,
    kDosVersion,
    kConventionalKb,
    kOwnPsp,
    kUmbLink,
    kUmbLinkMcb,
    kXmsUmb,
    kXmsUmbSize,
    kXmsUmbSegment,
    kOs,
    kKeyCount,
    kUnknownKey = kKeyCount,
};

const char* const kKeyNames[kKeyCount] = {
    "list-of-lists", "dos-version", "conventional-kb", "own-psp",         "umb-link",
    "umb-link-mcb",  "xms-umb",     "xms-umb-size",    "xms-umb-segment", "os",
};

bool Required(uint8_t key) {
    return key == kListOfLists || key == kDosVersion || key == kConventionalKb || key == kOwnPsp;
}

uint8_t KeyOf(const Text& name) {
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (Same(name, kKeyNames[k])) return k;
    return kUnknownKey;
}

bool ParseValue(uint8_t key, const Text& v, MachineAnswers& a) {
    uint16_t word = 0;
    uint32_t number = 0;
    switch (key) {
    case kListOfLists:
        return ParseFarPointer(v, a.ListOfLists);
    case kDosVersion:
        return ParseVersion(v, a.DosVersionAx);
    case kConventionalKb:
        if (!ParseDecimal(v, 0, v.Length, 0xFFFF, number)) return false;
        a.ConventionalKb = static_cast<uint16_t>(number);
        return true;
    case kOwnPsp:
        return ParseHexWhole(v, 4, a.OwnPsp);
    case kUmbLink:
        if (v.Length != 1 || (v.Bytes[0] != '0' && v.Bytes[0] != '1')) return false;
        a.UmbLink = static_cast<uint8_t>(v.Bytes[0] - '0');
        return true;
    case kUmbLinkMcb:
        a.HasUmbLinkMcb = true;
        return ParseHexWhole(v, 4, a.UmbLinkMcb);
    case kXmsUmb:
        if (!ParseHexWhole(v, 2, word)) return false;
        a.HasXms = true;
        a.XmsUmbAnswer = static_cast<uint8_t>(word);
        return true;
    case kXmsUmbSize:
        return ParseHexWhole(v, 4, a.XmsUmbSize);
    case kXmsUmbSegment:
        a.HasXmsUmbSegment = true;
        return ParseHexWhole(v, 4, a.XmsUmbSegment);
    default:
        return true; // the OS of the captured machine is for information only
    }
}

void SetKey(SnapshotProblem& problem, const Text& key) {
    problem.Key.Length = 0;
    AppendBytes(problem.Key, reinterpret_cast<const char*>(key.Bytes),
                key.Length > kCountedMax ? kCountedMax : static_cast<uint16_t>(key.Length));
}

// What each fault says, in the order of SnapshotFault; a fault about one key names it last.
struct FaultText {
    const char* Text;
    bool NamesKey;
};

const FaultText kFaultTexts[] = {
    {"no fault", false},
    {"not a DOS memory snapshot (the first line must be \"DOS-MEMORY-SNAPSHOT 1\")", false},
    {"the header does not end with an empty line", false},
    {"not of the form key=value", false},
    {"repeated key ", true},
    {"bad value for ", true},
    {"missing key ", true},
    {"the memory image is longer than 1114096 bytes", false},
};
static_assert(sizeof kFaultTexts / sizeof kFaultTexts[0] ==
                  static_cast<uint8_t>(SnapshotFault::ImageTooLong) + 1u,
              "one text for every fault");

bool Fail(SnapshotProblem& problem, SnapshotFault fault, uint32_t line) {
    problem.Fault = fault;
    problem.Line = line;
    return false;
}

} // namespace

bool ParseSnapshot(const uint8_t* bytes, uint32_t length, SnapshotLayout& layout,
                   SnapshotProblem& problem) {
    MachineAnswers a{};
    problem.Fault = SnapshotFault::None;
    problem.Line = 0;
    problem.Key.Length = 0;
    bool seen[kKeyCount] = {};
    uint32_t at = 0;
    for (uint32_t line = 1;; ++line) {
        // Lines end in LF; a CR just before it belongs to the line end.
        uint32_t end = at;
        while (end < length && bytes[end] != '\n')
            ++end;
        if (end == length) {
            return Fail(problem,
                        line == 1 ? SnapshotFault::BadFirstLine : SnapshotFault::NoEndOfHeader,
                        line == 1 ? 1 : 0);
        }
        Text text{bytes + at, end - at};
        if (text.Length > 0 && text.Bytes[text.Length - 1] == '\r') --text.Length;
        at = end + 1;
        if (line == 1) {
            if (!Same(text, "DOS-MEMORY-SNAPSHOT 1"))
                return Fail(problem, SnapshotFault::BadFirstLine, 1);
            continue;
        }
        if (text.Length == 0) break;
        uint32_t equals = 0;
        while (equals < text.Length && text.Bytes[equals] != '=')
            ++equals;
        if (equals == 0 || equals == text.Length)
            return Fail(problem, SnapshotFault::NotKeyValue, line);
        const Text name{text.Bytes, equals};
        const Text value{text.Bytes + equals + 1, text.Length - equals - 1};
        // Unknown keys belong to later versions and are passed over, repeated or not.
        const uint8_t key = KeyOf(name);
        if (key == kUnknownKey) continue;
        SetKey(problem, name);
        if (seen[key]) return Fail(problem, SnapshotFault::RepeatedKey, line);
        seen[key] = true;
        if (!ParseValue(key, value, a)) return Fail(problem, SnapshotFault::BadValue, line);
        problem.Key.Length = 0;
    }
    for (uint8_t k = 0; k < kKeyCount; ++k) {
        if (Required(k) && !seen[k]) {
            Assign(problem.Key, kKeyNames[k]);
            return Fail(problem, SnapshotFault::MissingKey, 0);
        }
    }
    if (length - at > kMaxImageBytes) return Fail(problem, SnapshotFault::ImageTooLong, 0);
    layout.Answers = a;
    layout.ImageOffset = at;
    layout.ImageLength = length - at;
    return true;
}

void DescribeSnapshotProblem(const SnapshotProblem& problem, CountedString& text) {
    text.Length = 0;
    if (problem.Line > 0) {
        AppendText(text, "line ");
        AppendDecimal(text, problem.Line);
        AppendText(text, ": ");
    }
    const FaultText& fault = kFaultTexts[static_cast<uint8_t>(problem.Fault)];
    AppendText(text, fault.Text);
    if (fault.NamesKey) AppendString(text, problem.Key);
}

} // namespace corescan
