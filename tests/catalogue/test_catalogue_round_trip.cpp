// The whole catalogue on the factory image: every group rendered, the rendering replayed, and the
// image byte for byte what it was; rendering again gives the same lines.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/command_catalogue.h"
#include "catalogue/group_walkers.h"
#include "catalogue/line_buffer.h"
#include "engine/image.h"
#include "engine/startup.h"

namespace {

// Reads width characters starting at the column and drops trailing blanks, so padded fields
// compare as plain text.
std::string Column(const LineRecord& line, uint32_t column, uint32_t width) {
    std::string s(line.Field(column), width);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
std::string CodeOf(const std::string& key) {
    // The code is the digits after the star: "*0341#" gives "034", and a key whose first digit is
    // 9, such as "*9140101##", gives four digits, "9140".
    return key.substr(1, key[1] == '9' ? 4 : 3);
}
bool Refused(const std::string& display) {
    // A display beginning with "--P" or "--c" counts as a refusal; anything else counts as
    // accepted.
    return display.rfind("--P", 0) == 0 || display.rfind("--c", 0) == 0;
}

// Codes whose rows the factory image refuses, on reading or on replaying, and why.
struct ExpectedRefusal {
    const char* code;
    const char* reason;
};
// Each listed code must still refuse somewhere in the test, so an entry that no longer applies
// fails instead of lingering unnoticed.
const std::vector<ExpectedRefusal> kExpectedRefusals = {
    {"003",
     "items 03 and 07 read only after an import set their card flag, and a card type only with a "
     "sub-unit that an import wrote; the factory image has neither"},
    {"853",
     "the template's first \"#\" already completes the read, so the value digit starts the entry field "
     "again and the second \"#\" reads entry 0"},
};

// Tables that replaying the factory rendering writes although every value is keyed back as read:
// copies and markers that the factory data leave out of step, which a store brings into step.
struct ExpectedChange {
    const char* table;
    const char* code;
    const char* reason;
};
// As with the refusals, every listed table must still change, and a change to any table not listed
// fails the test.
const std::vector<ExpectedChange> kExpectedChanges = {
    {"g_LooseValuesA", "080",
     "the factory copy of the number lengths of digits 1-3 (bytes 17-19) says 2 while "
     "g_NumberLengthTable says 3; storing the length writes both"},
    {"g_PortNumberRecords", "082",
     "the factory copies of the port numbers differ from g_PortNumbers; storing a "
     "number writes the copy"},
    {"g_NumberDirectory", "082",
     "the factory image leaves the number directory empty; every stored number "
     "re-sorts its row"},
    {"g_NumberDirectoryHead", "082", "as g_NumberDirectory"},
    {"g_SystemValues147", "9241", "byte 1 is set whenever code 9241 is stored"},
};

struct Rendering {
    std::vector<LineRecord> lines[kCommandGroups];
};

Rendering RenderAll() {
    Rendering r;
    for (int g = 0; g < kCommandGroups; ++g) {
        // Each group renders into the shared g_LineBuffer and is copied out at once, since the
        // next group's render overwrites the buffer; groups with no rows yield empty vectors.
        EXPECT_EQ(RenderCommandGroup(static_cast<char>('0' + g)), 0);
        r.lines[g].assign(g_LineBuffer, g_LineBuffer + CommandGroupRows(g));
    }
    return r;
}

// FNV-1a 64 over every line of groups 0-9 in order.
uint64_t RenderingDigest(const Rendering& r) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& group : r.lines) {
        for (const LineRecord& line : group) {
            // The whole Text array of each line is hashed, every column and the padding included,
            // not just the trimmed fields.
            for (unsigned char c : line.Text) {
                h ^= c;
                h *= 0x100000001b3ull;
            }
        }
    }
    return h;
}

// Image tables whose bytes differ from a saved copy.
std::vector<std::string> ChangedTables(const std::vector<std::vector<uint8_t>>& saved) {
    std::vector<std::string> out;
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        const ImageTable& table = g_ImageTables[t];
        // Relies on saved holding one copy per table in g_ImageTables order, each of that table's
        // size, as the test builds it.
        if (std::memcmp(table.Start, saved[t].data(), table.Size) != 0) out.push_back(table.Name);
    }
    return out;
}

TEST(CatalogueRoundTrip, FactoryImageRendersReplaysAndRendersAgainUnchanged) {
    InitDataImage();
    const uint64_t factory = ImageDigest();
    std::vector<std::vector<uint8_t>> saved;
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        saved.emplace_back(g_ImageTables[t].Start, g_ImageTables[t].Start + g_ImageTables[t].Size);
    }

    const Rendering first = RenderAll();
    // Rendering must only read the image; any write shows as a changed digest.
    EXPECT_EQ(ImageDigest(), factory) << "rendering changed the image";

    std::set<std::string> expected;
    for (const ExpectedRefusal& e : kExpectedRefusals) expected.insert(e.code);
    std::set<std::string> refusing;
    std::map<std::string, std::string> unexpected;  // code -> first row and display
    std::map<std::string, int> unexpectedRows;
    // Every refusing code goes into refusing, listed or not; only unlisted codes are reported,
    // with the first row seen and a count of their rows.
    auto note = [&](const char* what, const LineRecord& line, const std::string& display) {
        const std::string key = Column(line, kLineKeyColumn, kLineKeyChars);
        const std::string code = CodeOf(key);
        refusing.insert(code);
        if (expected.count(code) != 0) return;
        if (unexpectedRows[code]++ == 0) {
            unexpected[code] = std::string(what) + " " + key + " value \"" +
                               Column(line, kLineValueColumn, kLineValueChars) + "\" -> " + display;
        }
    };
    for (int g = 0; g < kCommandGroups; ++g) {
        for (const LineRecord& line : first.lines[g]) {
            const std::string display = Column(line, kLineDisplayColumn, kLineDisplayChars);
            if (Refused(display)) note("read", line, display);
        }
    }

    for (int g = 0; g < kCommandGroups; ++g) {
        SCOPED_TRACE(g);
        // The first rendering is put back into the buffer and marked written, so the replay keys
        // every value exactly as it was read.
        std::copy(first.lines[g].begin(), first.lines[g].end(), g_LineBuffer);
        MarkLinesWritten(g_LineBuffer, static_cast<uint32_t>(first.lines[g].size()));
        ReplayCommandGroup(static_cast<char>('0' + g));
        for (uint32_t n = 0; n < first.lines[g].size(); ++n) {
            const LineRecord& line = g_LineBuffer[n];
            const std::string display = Column(line, kLineReplayColumn, kLineReplayChars);
            const std::string read = Column(line, kLineDisplayColumn, kLineDisplayChars);
            // A row that already refused on reading is not counted again when its replay refuses
            // too.
            if (Refused(display) && !Refused(read)) note("replay", line, display);
        }
    }
    std::ostringstream report;
    for (const auto& [code, row] : unexpected)
        report << code << " (" << unexpectedRows[code] << " rows): " << row << "\n";
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " codes refuse on the factory image:\n"
                                    << report.str();
    for (const ExpectedRefusal& e : kExpectedRefusals)
        EXPECT_EQ(refusing.count(e.code), 1u) << e.code << " no longer refuses";

    // Every table but the copies and markers listed above comes back byte for byte.
    std::set<std::string> allowed;
    for (const ExpectedChange& e : kExpectedChanges) allowed.insert(e.table);
    std::string changedNames;
    std::set<std::string> changed;
    for (const std::string& name : ChangedTables(saved)) {
        changed.insert(name);
        if (allowed.count(name) == 0) changedNames += name + " ";
    }
    EXPECT_EQ(changedNames, "") << "replaying the rendering changed these tables";
    for (const ExpectedChange& e : kExpectedChanges)
        EXPECT_EQ(changed.count(e.table), 1u) << e.table << " no longer changes";

    const Rendering second = RenderAll();
    for (int g = 0; g < kCommandGroups; ++g) {
        ASSERT_EQ(second.lines[g].size(), first.lines[g].size());
        int differing = 0;
        for (size_t n = 0; n < first.lines[g].size(); ++n) {
            // Lines are compared over all kLineRecordChars, so a change in any column, the replay
            // column included, counts as a difference.
            if (std::memcmp(first.lines[g][n].Text, second.lines[g][n].Text, kLineRecordChars) == 0) continue;
            if (differing++ < 5) {
                // At most five differing lines per group are printed, each cut before the replay
                // column, to keep the failure output short.
                ADD_FAILURE() << "line " << n << " of group " << g << ": "
                              << std::string(first.lines[g][n].Text, kLineReplayColumn) << " | "
                              << std::string(second.lines[g][n].Text, kLineReplayColumn);
            }
        }
        EXPECT_EQ(differing, 0) << "group " << g;
    }
    // The digest pins the factory rendering of all groups; a change to any rendered line changes
    // it and fails this check.
    EXPECT_EQ(RenderingDigest(first), 0x6d214a8a145087aaull) << "the factory rendering changed";
}

}  // namespace
