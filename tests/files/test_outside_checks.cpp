// Every kind of transfer file, checked by outside tools: the bytes convert from CP932 and the
// converted text is well-formed XML.
#include <cstring>
#include <string>

#include "catalogue/key_assignments.h"
#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "files/dset_files.h"
#include "files/record_files.h"
#include "files/transfer_files.h"
#include "files/user_info.h"
#include "files_fixture.h"

namespace {

class OutsideChecksTest : public files_test::FilesTest {};

TEST_F(OutsideChecksTest, EveryTransferFileConvertsAndParses) {
    // A modified image: user information, speed-dial entries with Japanese texts and keys with
    // the longest labels of every kind.
    std::memcpy(g_UserName, "\x8a\x94\x8e\xae\x89\xef\x8e\xd0", 9);
    SpeedDialText r{};
    std::strcpy(r.Number, "0312345678");
    std::strcpy(r.Name, "\x93\xfa\x96\x7b\x91\xbe\x98\x59");
    std::strcpy(r.Reading, "\xc6\xce\xdd");
    std::strcpy(r.Use, "1");
    std::strcpy(r.Group, "01");
    ASSERT_EQ(StoreSpeedDial(12, r), 1);
    uint8_t* keys = StationKeyRecord(1);
    const uint8_t entries[][2] = {{kKeyKindDialKey, 0},  {kKeyKindDialKey, 1}, {kKeyKindDialKey, 18},
                                  {kKeyKindDialKey, 17}, {0xC0, 12},           {kKeyKindStation, 2}};
    for (unsigned k = 0; k < std::size(entries); ++k) {
        std::memcpy(keys + 2 * k, entries[k], 2);
        std::memcpy(g_MultimaKeys + 256 + 2 * k, entries[k], 2);
    }

    for (int group = 0; group <= 9; ++group) WriteDsetFiles(group, m_Dir, 0, 0);
    ASSERT_EQ(WriteMultimaFiles(Path("one-touch.txt"), Path("multima.txt"), 0, 0), 1);
    WritePhoneBookTransferFiles();

    // One shell run over every file; it names each file that fails a check.
    unsigned checked = 0;
    for (const std::string& name : FileNames()) {
        if (name == "sys-tan.txt" || name == "naisen.txt") continue;  // the CSV record files
        EXPECT_EQ(files_test::ReadFile(Path(name)).find('\0'), std::string::npos) << name;
        ++checked;
    }
    const std::string report = Path("checks.log");
    const std::string script = "cd '" + m_Dir +
                               "' && for f in *.txt; do "
                               "iconv -f CP932 -t UTF-8 \"$f\" > /dev/null 2>&1 || echo \"iconv $f\"; "
                               "case \"$f\" in sys-tan.txt|naisen.txt) continue;; esac; "
                               "iconv -f CP932 -t UTF-8 \"$f\" 2>/dev/null | xmllint --noout - > /dev/null "
                               "2>&1 || echo \"xmllint $f\"; "
                               "done > '" +
                               report + "'";
    ASSERT_EQ(files_test::RunCheck(script), 0);
    EXPECT_EQ(files_test::ReadFile(report), "");
    EXPECT_EQ(checked, 26u + 5 + 20 + 3);
}

}  // namespace
