// A data image changed in every command group, in the key tables and in both phone books, with
// the texts that files get wrong most easily (Shift-JIS with 0x5C trail bytes, "&", "<", ">",
// full-width fields, long key labels), and its rendering: what each file kind carries, as the
// catalogue, the key tables and the phone-book lists show it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "catalogue/command_catalogue.h"
#include "catalogue/command_runner.h"
#include "catalogue/group_walkers.h"
#include "catalogue/key_assignments.h"
#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "engine/speed_dial_area.h"
#include "files/import_converters.h"
#include "files/user_info.h"
#include "files/user_record.h"

namespace changed_image {

// The parts of the image a file kind carries.
enum Part : unsigned {
    kGroups = 1,      // every command group
    kKeys = 2,        // one-touch keys and multima buttons
    kSpeedDial = 4,   // the system speed dial
    kExtensions = 8,  // the extension phone book
    kUser = 16,       // the user information
};

struct Rendering {
    std::vector<std::string> Groups[kCommandGroups];
    std::vector<std::string> Keys, SpeedDial, Extensions;
    std::string User;
};

inline std::vector<std::string> Lines(const LineRecord* buffer, uint32_t limit) {
    std::vector<std::string> lines;
    for (uint32_t n = 0; n < limit && !buffer[n].EndsList(); ++n)
        lines.emplace_back(buffer[n].Text, kLineRecordChars);
    return lines;
}

inline Rendering Render(unsigned parts, const std::tm& time) {
    Rendering r;
    if (parts & kGroups) {
        for (int g = 0; g < kCommandGroups; ++g) {
            RenderCommandGroup(static_cast<char>('0' + g));
            r.Groups[g] = Lines(g_LineBuffer, CommandGroupRows(g));
        }
    }
    if (parts & kKeys) {
        RenderICommands(kICommandRecordKind);
        r.Keys = Lines(g_ICommandLineBuffer, kICommandLineBufferLines);
    }
    if (parts & kSpeedDial) {
        RenderSpeedDialList(0);
        r.SpeedDial = Lines(g_LineBuffer, kSpeedDialEntries);
    }
    if (parts & kExtensions) {
        RenderExtensionList(101, 0);
        r.Extensions = Lines(g_LineBuffer, kExtensionListLines);
    }
    if (parts & kUser) r.User = FormatUserRecord(time);
    return r;
}

// Equal line lists; the first few differences are shown.
inline void ExpectSameLines(const std::vector<std::string>& want, const std::vector<std::string>& got,
                            const std::string& what) {
    EXPECT_EQ(got.size(), want.size()) << what;
    int shown = 0;
    for (size_t n = 0; n < std::min(want.size(), got.size()) && shown < 5; ++n) {
        if (want[n] == got[n]) continue;
        ++shown;
        ADD_FAILURE() << what << " line " << n << ":\n  want " << want[n].substr(0, 80) << "\n  got  "
                      << got[n].substr(0, 80);
    }
}

inline void ExpectSame(const Rendering& want, const Rendering& got, const std::string& what) {
    for (int g = 0; g < kCommandGroups; ++g)
        ExpectSameLines(want.Groups[g], got.Groups[g], what + " group " + std::to_string(g));
    ExpectSameLines(want.Keys, got.Keys, what + " keys");
    ExpectSameLines(want.SpeedDial, got.SpeedDial, what + " speed dial");
    ExpectSameLines(want.Extensions, got.Extensions, what + " extensions");
    EXPECT_EQ(got.User, want.User) << what << " user record";
}

// Values of every command group, as the data files write them.
struct PageChange {
    int Code;
    const char* Values;
};
inline const std::vector<PageChange>& PageChanges() {
    static const std::vector<PageChange> changes = {
        {0, "4321"},
        {1, "1@102"},
        {11, "03@100"},
        {12, "101@1,102@1"},
        {30, "101s01@05,102s02@07"},
        {34, "1@05"},
        {35, "1@1"},
        {100, "01s@1"},
        {101, "01s@1@1"},
        {102, "01s@1"},
        {300, "01s@1@1"},
        {301, "02s@1@0"},
        {500, "101s@1"},
        {600, "01s@1@0"},
        {603, "02@10"},
        {604, "01@0"},
        {700, "1"},
        {702, "101s@0"},
        {800, "101s@0"},
        {801, "101s@1"},
        {9500, "101s@05"},
        {9501, "101s@0"},
    };
    return changes;
}

// Commands keyed directly, with what the code's read shows afterwards.
struct KeyedChange {
    const char* Command;
    const char* Read;
    const char* Shown;
};
inline const std::vector<KeyedChange>& KeyedChangeList() {
    static const std::vector<KeyedChange> changes = {
        {"*9520112345678#", "*95201#", "9520=1-12345678c"},
        {"*952020A1B2C3D#", "*95202#", "9520=2-0A1B2C3Dc"},
    };
    return changes;
}
inline std::vector<const char*> KeyedChanges() {
    std::vector<const char*> commands;
    for (const KeyedChange& change : KeyedChangeList()) commands.push_back(change.Command);
    return commands;
}

inline SpeedDialText Entry(const char* number, const char* name, const char* reading, const char* use,
                           const char* group, char trunk) {
    SpeedDialText r{};
    std::strncpy(r.Number, number, sizeof r.Number - 1);
    std::strncpy(r.Name, name, sizeof r.Name - 1);
    std::strncpy(r.Reading, reading, sizeof r.Reading - 1);
    std::strncpy(r.Use, use, sizeof r.Use - 1);
    std::strncpy(r.Group, group, sizeof r.Group - 1);
    r.TrunkGroup = trunk;
    return r;
}

// "ソ表" (0x5C trail bytes), "ＡＢ" full width; the store turns "<" and ">" into blanks.
inline constexpr char kSoHyo[] = "\x83\x5C\x95\x5C";
inline constexpr char kFullWidth20[] =
    "\x82\x60\x82\x61\x83\x5C\x95\x5C\x82\x60\x82\x61\x83\x5C\x95\x5C\x82\x60\x82\x61";

// Changes the current image; every change must show in the rendering (checked by the caller).
inline void Apply() {
    BlankUserInfo();
    std::strncpy(g_UserName, "\x83\x5C\x95\x5C<A&B>", kUserNameStore - 1);
    std::strncpy(g_UserPerson, kFullWidth20, kUserPersonStore - 1);
    std::strncpy(g_UserPhone, "03-1234-5678", kUserPhoneStore - 1);
    std::strncpy(g_UserAreaCode, "03", kUserAreaCodeStore - 1);
    std::strncpy(g_UserInstallDate, "2026/03/04", kUserInstallDateStore - 1);
    std::strncpy(g_UserMemo, "memo & <more> \x83\x5C", kUserMemoStore - 1);

    std::string sink;
    ResetImportCollections();
    for (const PageChange& change : PageChanges()) ImportPageValues(change.Code, change.Values, sink);
    // Keyed as an installer does, so that no reader of ours takes part in making the image.
    for (const char* command : KeyedChanges()) RunCommandKeys(1, command);

    for (const char* item : {"101_01@B@05@", "102_03@E@1@", "148_36@B@07@", "110_12@A@00@", "103_02@F@105@",
                             "104_04@1@0007@", "105_05@H@110@"})
        ImportOneTouchItem(item);
    for (const char* item : {"101_01_1@A_1234@", "113_16_8@B_05@", "148_16_8@F_101@"})
        ImportMultimaItem(item);

    const struct {
        uint16_t Entry;
        SpeedDialText Text;
    } entries[] = {
        {0, Entry("0312345678", "\x83\x5C\x95\x5C<&>", "\xBF\xCB\xAE", "1", "01", 0)},
        {7, Entry("0*#P-M", "a&b", "", "148", "15", 3)},
        {499, Entry("123456789012345678901234", kFullWidth20,
                    "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC1\xC2\xC3\xC4", "3",
                    "02", 6)},
        {500, Entry("5", "x", "", "101", "09", 1)},
        {989, Entry("9", "\x83\x5C\x83\x5C\x83\x5C", "", "7", "02", 2)},
        {9999, Entry("12", "last&", "\xB1", "2", "14", 5)},
    };
    for (auto e : entries) EXPECT_EQ(StoreSpeedDial(e.Entry, e.Text), 1) << e.Entry;
    for (uint16_t port : {101, 148, 301, 616}) {
        SpeedDialText r = Entry("",
                                port == 101   ? "\x83\x5C<x>&"
                                : port == 148 ? "\x82\x60\x82\x61\x83\x5C\x95\x5C\x82\x60"
                                              : "ext",
                                "\xB6\xC5", "", "", 0);
        EXPECT_EQ(StoreExtensionBookEntry(0, port, r), 1) << port;
    }
}

}  // namespace changed_image
