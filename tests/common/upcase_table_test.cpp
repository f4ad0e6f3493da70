// The upper-case table from the country's case map, and the default table where there is none.
#include <gtest/gtest.h>

#include "common/upcase.h"
#include "tests/support/dos_volume.h"

using namespace common;

namespace {

TEST(InitUpcaseTable, TakesTheCountryCaseMapOnlyWhereOneIsOffered) {
    struct Case {
        const char* name;
        uint16_t version;
        bool countryFails;
        uint32_t routine;
        bool mapped;
    } cases[] = {
        {"Dos6WithCaseMap", 0x1606, false, 0xF0001234, true},
        {"Dos2", 0x0002, false, 0xF0001234, false},
        {"CountryRequestFails", 0x0005, true, 0xF0001234, false},
        {"NullCaseMap", 0x0005, false, 0, false},
    };
    for (const Case& c : cases) {
        Volume& v = Mount(Volume().Version(c.version));
        if (!c.countryFails) v.CaseMap(c.routine);
        InitUpcaseTable();
        for (int i = 0; i < 38; ++i) {
            const uint8_t expected =
                c.mapped ? static_cast<uint8_t>('a' + i % 26) : DefaultUpcaseTable[i];
            EXPECT_EQ(static_cast<uint8_t>(UpcaseChar(static_cast<char>(128 + i))), expected)
                << c.name << " entry " << i;
        }
        if (c.mapped) {
            // Once for each code from 128 to 165, in ascending order.
            ASSERT_EQ(v.CaseMapCalls().size(), 38u);
            for (int i = 0; i < 38; ++i)
                EXPECT_EQ(v.CaseMapCalls()[i], 128 + i);
        } else {
            EXPECT_TRUE(v.CaseMapCalls().empty()) << c.name;
        }
    }
    // A letter a to z never goes through the table.
    EXPECT_EQ(UpcaseChar('q'), 'Q');
}

} // namespace
