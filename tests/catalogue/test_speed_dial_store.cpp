/*
 * Tests the speed-dial store in both the large and the small layout. Numbers are packed two dial
 * characters per byte, and names and readings are checked and blanked. Station uses are kept in
 * lists of at most 30 entries, and a sorted number index is kept. Staging writes blocks of fifty
 * entries through copies A and B. Snapshot (SyncSpeedDialCopies(0)) and commit
 * (SyncSpeedDialCopies(1)) move data between the current area and the copies, and the extension
 * phone book shares the same area.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/speed_dial_store.h"
#include "engine/directories.h"
#include "phone_book_fixture.h"

namespace {

using namespace phone_book_fixture;

class SpeedDialStoreTest : public PhoneBookTest {};
INSTANTIATE_TEST_SUITE_P(Layouts, SpeedDialStoreTest, ::testing::Values(Layout::Large, Layout::Small),
                         LayoutName);

// The record bytes are number 0-24, reading 25-45, name 46-66, use 71-74, group 75-77 and the
// trunk group as a binary value at 78. The first character goes in the low nibble: "12345" packs
// to 0x21 0x43 0x05, with the odd last digit alone in its byte. The six non-digit characters of
// the second case take nibbles A to F in the order written.
TEST_P(SpeedDialStoreTest, NumbersPackTwoDialCharactersPerByteAndReadBack) {
    const struct {
        const char* number;
        std::vector<uint8_t> packed;
    } cases[] = {
        {"12345", {0x21, 0x43, 0x05}},
        {"0*#P-M", {0xBA, 0xDC, 0xFE}},
        {"9", {0x09}},
        {"", {}},
        {"123456789012345678901234",
         {0x21, 0x43, 0x65, 0x87, 0xA9, 0x21, 0x43, 0x65, 0x87, 0xA9, 0x21, 0x43}},
    };
    unsigned entry = 1;
    for (const auto& c : cases) {
        // Text takes the number, reading, name, use, group and trunk group, in that order. Each
        // case uses its own entry, so every record starts out empty.
        EXPECT_EQ(Store(entry, Text(c.number, "\xB6\xB0", "NAME", "1", "05", 7)), 1);
        std::vector<uint8_t> expected = c.packed;
        // The number field is 25 bytes and is zero-filled past the packed digits; 24 digits fill
        // only 12 of those bytes.
        expected.resize(25, 0);
        const uint8_t* s = Stored(g_SpeedDialArea, entry);
        EXPECT_EQ(std::vector<uint8_t>(s, s + 25), expected) << c.number;
        EXPECT_EQ(Bytes(s + 25, 21), std::string("\xB6\xB0") + std::string(19, '\0'));
        EXPECT_EQ(Bytes(s + 46, 21), std::string("NAME") + std::string(17, '\0'));
        // Byte 78 holds the binary 7, not the character.
        EXPECT_EQ(Bytes(s + 71, 8), std::string("1\0\0\0"
                                                "05\0\x07",
                                                8));

        // Read unpacks the number back into characters and zero-fills it to 25 bytes.
        const SpeedDialText r = Read(ReadSpeedDial, entry);
        EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(r.Number), 25),
                  std::string(c.number) + std::string(25 - strlen(c.number), '\0'));
        EXPECT_EQ(Field(r.Reading, 21), "\xB6\xB0");
        EXPECT_EQ(Field(r.Name, 21), "NAME");
        EXPECT_EQ(Field(r.Use, 4), "1");
        EXPECT_EQ(Field(r.Group, 3), "05");
        // The trunk group comes back as the character '7', while byte 78 holds the binary 7.
        EXPECT_EQ(r.TrunkGroup, '7');
        ++entry;
    }
}

// Each bad string holds a character outside the dial set: a blank, a letter, '+' or a lower-case
// 'p'.
TEST_P(SpeedDialStoreTest, ABadNumberKeepsTheStoredNumberWhileTheOtherFieldsChange) {
    ASSERT_EQ(Store(3, Text("555", "", "OLD", "1")), 1);
    for (const char* bad : {"12 3", "12A", "1+", "p"}) {
        ASSERT_EQ(Store(3, Text(bad, "", "NEW", "1")), 1);
        // The packed bytes of "555" stay in place for every bad number.
        EXPECT_EQ(Bytes(Stored(g_SpeedDialArea, 3), 3), std::string("\x55\x05\x00", 3)) << bad;
        EXPECT_EQ(Field(Read(ReadSpeedDial, 3).Name, 21), "NEW");
    }
}

TEST_P(SpeedDialStoreTest, NameAndReadingChecks) {
    // The second byte of a double-byte character is kept; the five characters become blanks.
    SpeedDialText r = Text("1", "a,b\"", "\x81\x5C\\a,b\"<>");
    // StoreSpeedDial blanks the caller's record in place, so r itself is checked afterwards.
    ASSERT_EQ(StoreSpeedDial(1, r), 1);
    // 0x5C is the second byte of the pair led by 0x81 and is kept. The backslash, comma, quote,
    // '<' and '>' that follow become blanks.
    EXPECT_EQ(Field(r.Name, 21), "\x81\x5C a b   ");
    EXPECT_EQ(Field(Read(ReadSpeedDial, 1).Name, 21), "\x81\x5C a b   ");
    EXPECT_EQ(Field(Read(ReadSpeedDial, 1).Reading, 21), "a b ");

    // A byte 0x80-0xA0 in the reading puts the stored reading back; half-width kana stay.
    ASSERT_EQ(Store(1, Text("1", "\xB1\xB2\xDF", "N")), 1);
    // Each bad reading holds a byte from 0x80 to 0xA0. A lead byte followed by 0xA0 counts too.
    for (const char* bad : {"\x82\xA0", "x\x80", "\xA0"}) {
        ASSERT_EQ(Store(1, Text("1", bad, "N2")), 1);
        EXPECT_EQ(Field(Read(ReadSpeedDial, 1).Reading, 21), "\xB1\xB2\xDF") << bad;
    }

    // The name check stops at the field's end and at its NUL, also right after a lead byte.
    r = Text("1", "", std::string(19, 'A') + "\x81");
    // Nineteen 'A's and a lead byte fill the name up to its end. If the check ran on past the
    // field, it would blank this comma.
    r.Unused[0] = ',';  // the byte after the name field
    ASSERT_EQ(StoreSpeedDial(1, r), 1);
    EXPECT_EQ(r.Unused[0], ',');
    EXPECT_EQ(Field(Read(ReadSpeedDial, 1).Name, 21), std::string(19, 'A') + "\x81");
    // The NUL comes right after the lead byte. The comma and quote behind it must stay as they
    // are, which shows the check stopped at the NUL.
    r = Text("1", "", std::string("A\x81\0,\"", 5));
    ASSERT_EQ(StoreSpeedDial(1, r), 1);
    EXPECT_EQ(std::string(r.Name, 5), std::string("A\x81\0,\"", 5));
}

TEST_P(SpeedDialStoreTest, UseRuleAndStationLists) {
    // A station use of three characters sets group 01 and trunk group 0; a system use keeps them.
    ASSERT_EQ(Store(1, Text("11", "", "", "101", "05", 3)), 1);
    SpeedDialText r = Read(ReadSpeedDial, 1);
    EXPECT_EQ(Field(r.Group, 3), "01");
    EXPECT_EQ(r.TrunkGroup, '0');
    // StationCount gives the number of entries in a station's list.
    EXPECT_EQ(StationCount(101), 1);
    ASSERT_EQ(Store(2, Text("22", "", "", "3", "05", 3)), 1);
    r = Read(ReadSpeedDial, 2);
    EXPECT_EQ(Field(r.Use, 4), "3");
    EXPECT_EQ(Field(r.Group, 3), "05");
    EXPECT_EQ(r.TrunkGroup, '3');

    // Moving between stations, and back to a system use, leaves the entry in one list at most.
    ASSERT_EQ(Store(1, Text("11", "", "", "158")), 1);
    EXPECT_EQ(StationCount(101), 0);
    EXPECT_EQ(StationCount(158), 1);
    ASSERT_EQ(Store(1, Text("11", "", "", "1")), 1);
    EXPECT_EQ(StationCount(158), 0);

    // Trunk groups 0-7 are stored as given, others as 0.
    ASSERT_EQ(Store(2, Text("22", "", "", "3", "05", 7)), 1);
    // Byte 78 is the binary trunk-group byte.
    EXPECT_EQ(Stored(g_SpeedDialArea, 2)[78], 7);
    ASSERT_EQ(Store(2, Text("22", "", "", "3", "05", 8)), 1);
    EXPECT_EQ(Stored(g_SpeedDialArea, 2)[78], 0);

    // A use out of range is not taken.
    ASSERT_EQ(Store(2, Text("22", "", "", "3")), 1);
    ASSERT_EQ(Store(2, Text("22", "", "", "200")), 1);
    // Use "200" is refused. The small layout keeps the previous "3", and the large layout reads
    // back "0".
    EXPECT_EQ(Field(Read(ReadSpeedDial, 2).Use, 4), Small() ? "3" : "0");
}

TEST_P(SpeedDialStoreTest, AFullStationListRefusesTheEntryAndLeavesItAsItWas) {
    // Entries 100 to 129 fill list 101 with 30 entries, and StationCount stays at 30 as the list's
    // limit.
    for (unsigned e = 100; e < 130; ++e) ASSERT_EQ(Store(e, Text(std::to_string(e), "", "", "101")), 1);
    EXPECT_EQ(StationCount(101), 30);
    ASSERT_EQ(Store(200, Text("200", "R", "N", "102", "", 0)), 1);
    const std::string before = Bytes(Stored(g_SpeedDialArea, 200), kSpeedDialRecordSize);
    std::vector<uint16_t> index(g_SpeedDialIndex, g_SpeedDialIndex + kSpeedDialIndexSlots);

    SpeedDialText r = Text("999", "R2", "N2", "101", "07", 5);
    // A result of 2 means the list was full. The record, the station counts and the number index
    // stay untouched, even though the number, reading and name changed.
    EXPECT_EQ(StoreSpeedDial(200, r), 2);
    EXPECT_EQ(Bytes(Stored(g_SpeedDialArea, 200), kSpeedDialRecordSize), before);
    // Entry 200's stored use "102" has three characters, so the caller's record gets "01" and
    // trunk group 0.
    EXPECT_EQ(Field(r.Group, 3), "01");
    EXPECT_EQ(r.TrunkGroup, 0);
    EXPECT_EQ(StationCount(101), 30);
    EXPECT_EQ(StationCount(102), 1);
    EXPECT_EQ(std::vector<uint16_t>(g_SpeedDialIndex, g_SpeedDialIndex + kSpeedDialIndexSlots), index);

    // The caller's record gets the entry's own group and trunk group when its use is one or two
    // characters and not 0, else "01" and 0; the entry itself stays as it was.
    const struct {
        const char* oldUse;
        const char* group;
        char trunk;
    } kept[] = {{"3", "09", 4}, {"0", "01", 0}, {"", "01", 0}};
    for (const auto& c : kept) {
        // Text gets use "0" when oldUse is empty, and the next line then zeroes the four use
        // bytes.
        ASSERT_EQ(Store(201, Text("201", "", "", c.oldUse[0] ? c.oldUse : "0", "09", 4)), 1);
        if (c.oldUse[0] == '\0') std::memset(Stored(g_SpeedDialArea, 201) + 71, 0, 4);
        const std::string old201 = Bytes(Stored(g_SpeedDialArea, 201), kSpeedDialRecordSize);
        SpeedDialText again = Text("201", "", "", "101", "07", 5);
        // The new use is again the full list 101, so the store is refused.
        EXPECT_EQ(StoreSpeedDial(201, again), 2) << c.oldUse;
        EXPECT_EQ(Field(again.Group, 3), c.group) << c.oldUse;
        EXPECT_EQ(again.TrunkGroup, c.trunk) << c.oldUse;
        EXPECT_EQ(Bytes(Stored(g_SpeedDialArea, 201), kSpeedDialRecordSize), old201) << c.oldUse;
    }

    // An entry already in the full list keeps its use.
    EXPECT_EQ(Store(100, Text("1000", "", "", "101")), 1);
    // '1' packs as 1 and '0' as A, so "1000" packs to 0xA1 0xAA and a zero byte.
    EXPECT_EQ(Bytes(Stored(g_SpeedDialArea, 100), 3), std::string("\xA1\xAA\x00", 3));
    EXPECT_EQ(Field(Read(ReadSpeedDial, 100).Use, 4), "101");
}

TEST_P(SpeedDialStoreTest, StoresStopAtTheTableReadsDoNot) {
    // The table has 990 entries in the small layout and 10,000 in the large one. Record 990 in the
    // small layout lies past the table.
    const unsigned limit = Small() ? 990 : 10000;
    EXPECT_EQ(Store(limit - 1, Text("1", "", "N", "1")), 1);
    const std::string before = Bytes(Stored(g_SpeedDialArea, limit), kSpeedDialRecordSize);
    EXPECT_EQ(Store(limit, Text("1", "", "N", "1")), 0);
    EXPECT_EQ(Bytes(Stored(g_SpeedDialArea, limit), kSpeedDialRecordSize), before);
    EXPECT_EQ(Staged(limit, Text("1", "", "N", "1")), 0);
    SpeedDialText r = Text("1");
    EXPECT_EQ(StoreSpeedDialTo(static_cast<uint16_t>(limit), r, 0), 0);
    // Reads are bounded at 10,000 in both layouts, not at the table size.
    EXPECT_EQ(ReadSpeedDial(9999, r), 1);
    EXPECT_EQ(ReadSpeedDial(10000, r), 0);
    EXPECT_EQ(ReadSpeedDialCopyA(10000, r), 0);
    EXPECT_EQ(ReadSpeedDialCopyB(10000, r), 0);
}

TEST_P(SpeedDialStoreTest, ReadsFillDefaults) {
    // Empty group: "01" from the current area, empty from the copies; empty use reads "0".
    ASSERT_EQ(Store(4, Text("44", "", "", "", "")), 1);
    ASSERT_EQ(Store(5, Text("55", "", "", "2", "3")), 1);
    // The snapshot copies the current area into copies A and B, so the copies can be read.
    SyncSpeedDialCopies(0);
    // Entry 4 was stored with an empty group.
    EXPECT_EQ(Field(Read(ReadSpeedDial, 4).Group, 3), "01");
    EXPECT_EQ(Field(Read(ReadSpeedDial, 4).Use, 4), "0");
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyA, 4).Group, 3), "");
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyB, 4).Group, 3), "");
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyB, 5).Group, 3), "3");
    // Entry 6 was never stored. It reads an empty number and trunk group '0'.
    const SpeedDialText empty = Read(ReadSpeedDial, 6);
    EXPECT_EQ(empty.Number[0], '\0');
    EXPECT_EQ(empty.TrunkGroup, '0');

    // Reading copy A changes nothing, also for an entry whose use is 0.
    const std::string before = Bytes(Stored(g_SpeedDialCopyA, 4), kSpeedDialRecordSize);
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyA, 4).Number, 25), "44");
    EXPECT_EQ(Bytes(Stored(g_SpeedDialCopyA, 4), kSpeedDialRecordSize), before);
}

TEST_P(SpeedDialStoreTest, StagedBlockOfFiftyIsReStoredIntoCopyA) {
    ASSERT_EQ(Store(10, Text("777", "", "OLD", "1")), 1);
    ASSERT_EQ(Store(20, Text("888", "", "KEEP", "1")), 1);
    SyncSpeedDialCopies(0);
    // Copy A's entry 41 now holds entry 10's record, while copy B's entry 41 stays empty.
    std::memcpy(Stored(g_SpeedDialCopyA, 41), Stored(g_SpeedDialArea, 10),
                kSpeedDialRecordSize);  // stale in A only

    // Staged writes entry e of the block. The staged records land in copy B, and at entry 49, the
    // end of the block, the block is re-stored into copy A. Odd entries other than 31 are staged
    // empty.
    for (unsigned e = 0; e < 50; ++e) {
        SpeedDialText r;
        if (e == 10)
            r = Text("", "", "", "0");  // deletion
        else if (e == 20)
            r = Text("888", "", "KEEP", "1");
        else if (e == 4 || e == 30)
            r = Text("5555", "", "DUP", "1");
        else if (e == 31)
            r = Text("5555", "", "OTHER USE", "2");
        else if (e % 2 == 0)
            r = Text(std::to_string(1000 + e), "", "N", "1", "02", 1);
        else
            r = Text("");
        // A result of 0 means no usage error was raised.
        EXPECT_EQ(Staged(e, r), 0) << e;
    }
    EXPECT_EQ(g_SpeedDialUsageError, 0);
    // Entries 4 and 30 share number and use, and are counted as one pair with the lower entry
    // first. Entry 31 has the same number but use "2", so it is not counted.
    EXPECT_EQ(g_SpeedDialDuplicateCount, 1);
    EXPECT_EQ(g_SpeedDialDuplicatePair[0][0], 4);
    EXPECT_EQ(g_SpeedDialDuplicatePair[0][1], 30);
    for (unsigned e = 0; e < 50; ++e) {
        // Read back alike (a re-stored empty use reads "0" either way).
        EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(Read(ReadSpeedDialCopyA, e).Bytes()),
                        kSpeedDialRecordSize),
                  Bytes(reinterpret_cast<const uint8_t*>(Read(ReadSpeedDialCopyB, e).Bytes()),
                        kSpeedDialRecordSize))
            << e;
    }
    // Entry 10 was staged as a deletion, and entry 41 was staged empty, so the stale bytes copied
    // into A are gone after the re-store.
    EXPECT_EQ(Stored(g_SpeedDialCopyA, 10)[0], 0);
    EXPECT_EQ(Stored(g_SpeedDialCopyA, 41)[0], 0);

    // The commit copies copy A's table back into the current area.
    SyncSpeedDialCopies(1);
    EXPECT_EQ(Stored(g_SpeedDialArea, 10)[0], 0);
    EXPECT_EQ(Field(Read(ReadSpeedDial, 2).Number, 25), "1002");
    EXPECT_EQ(Field(Read(ReadSpeedDial, 20).Name, 21), "KEEP");
}

TEST_P(SpeedDialStoreTest, APendingStationUseIsTakenWhenItsListHasRoomAtTheBlockEnd) {
    // Entries 100 to 129 fill list 101.
    for (unsigned e = 100; e < 130; ++e) ASSERT_EQ(Store(e, Text(std::to_string(e), "", "", "101")), 1);
    SyncSpeedDialCopies(0);
    // Entry 3's use goes to the pending record: a marker at bytes 68-69 and the use at 71. Copy B
    // gets the number but keeps the old use.
    EXPECT_EQ(Staged(3, Text("333", "", "P", "101")), 0);
    const uint8_t* pending = Stored(g_SpeedDialPendingUse, 3);
    EXPECT_EQ(Bytes(pending + 68, 2), "NG");
    EXPECT_EQ(Bytes(pending + 71, 4), std::string("101\0", 4));
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyB, 3).Use, 4), "0");  // the old use stays
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyB, 3).Number, 25), "333");

    ASSERT_EQ(Store(100, Text("100", "", "", "1")), 1);  // frees a place in list 101
    // Staging entries 4 to 49 reaches the block end, where the pending use is tried again. This
    // time list 101 has room.
    for (unsigned e = 4; e < 50; ++e) EXPECT_EQ(Staged(e, Text("")), 0);
    const SpeedDialText a = Read(ReadSpeedDialCopyA, 3);
    EXPECT_EQ(Field(a.Use, 4), "101");
    EXPECT_EQ(Field(a.Group, 3), "01");
    // Taking the pending use blanks the marker.
    EXPECT_EQ(Bytes(pending + 68, 2), "  ");
    // Entry 100 left list 101 and entry 3 joined it, so the count is back at 30.
    EXPECT_EQ(StationCount(101), 30);
}

TEST_P(SpeedDialStoreTest, UsageErrorsHoldTheEntryBackAndADeletionWithdrawsThem) {
    SyncSpeedDialCopies(0);
    // This byte is stale in copy A. A block re-store would zero it.
    std::memcpy(Stored(g_SpeedDialCopyA, 30), "\x11", 1);  // would be cleared by a block re-store
    // Use "0" on entry 7 raises a usage error, and Staged returns 1.
    EXPECT_EQ(Staged(7, Text("777", "", "", "0")), 1);
    EXPECT_EQ(g_SpeedDialUsageError, 1);
    EXPECT_EQ(g_SpeedDialUsageErrorEntry, 7);
    EXPECT_EQ(Stored(g_SpeedDialCopyA, 7)[0], 0);  // not copied into A
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyB, 7).Number, 25), "777");
    // Entry 8 raises a second error, but the error entry stays 7, the first one.
    EXPECT_EQ(Staged(8, Text("888", "", "", "999")), 1);
    EXPECT_EQ(g_SpeedDialUsageErrorEntry, 7);
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyB, 8).Use, 4), "999");
    // At the block end the standing error stops the block re-store. Entry 49 itself still reaches
    // copy A.
    EXPECT_EQ(Staged(49, Text("4949", "", "", "1")), 0);
    EXPECT_EQ(Stored(g_SpeedDialCopyA, 30)[0], 0x11);  // no re-store while an error stands
    EXPECT_EQ(Field(Read(ReadSpeedDialCopyA, 49).Number, 25), "4949");

    // Deleting entry 8 keeps the error, because the error names entry 7. Deleting 7 clears the
    // error and its entry, and zeroes 7's record in copy B.
    EXPECT_EQ(Staged(8, Text("", "", "", "0")), 0);
    EXPECT_EQ(g_SpeedDialUsageError, 1);  // raised for 7, not for 8
    EXPECT_EQ(Staged(7, Text("", "", "", "0")), 0);
    EXPECT_EQ(g_SpeedDialUsageError, 0);
    EXPECT_EQ(g_SpeedDialUsageErrorEntry, 0);
    EXPECT_EQ(Bytes(Stored(g_SpeedDialCopyB, 7), kSpeedDialRecordSize),
              std::string(kSpeedDialRecordSize, '\0'));

    // A system use is written back as its plain value; three characters still set group 01.
    EXPECT_EQ(Staged(5, Text("55", "", "", "003", "07", 5)), 0);
    const SpeedDialText b = Read(ReadSpeedDialCopyB, 5);
    EXPECT_EQ(Field(b.Use, 4), "3");
    EXPECT_EQ(Field(b.Group, 3), "01");
    EXPECT_EQ(b.TrunkGroup, '0');
    // Use "2" is a system use, so trunk group 7 is kept.
    EXPECT_EQ(Staged(6, Text("66", "", "", "2", "07", 7)), 0);
    EXPECT_EQ(Read(ReadSpeedDialCopyB, 6).TrunkGroup, '7');
}

TEST_P(SpeedDialStoreTest, DuplicatesAreCountedWithinTheTableAndTheSameUse) {
    const auto to = [](unsigned e, SpeedDialText r) {
        return StoreSpeedDialTo(static_cast<uint16_t>(e), r, 0);
    };
    // A result of 1 means the store succeeded.
    ASSERT_EQ(to(5, Text("123", "", "", "1")), 1);
    // Entry 1 matches entry 5 on number and use. The pair is kept with the lower entry first.
    ASSERT_EQ(to(1, Text("123", "", "", "1")), 1);
    EXPECT_EQ(g_SpeedDialDuplicateCount, 1);
    EXPECT_EQ(g_SpeedDialDuplicatePair[0][0], 1);
    EXPECT_EQ(g_SpeedDialDuplicatePair[0][1], 5);
    // Entry 3 matches entries 1 and 5, which adds two to the count and makes 3. The first pair
    // stays (1,5).
    ASSERT_EQ(to(3, Text("123", "", "", "1")), 1);
    EXPECT_EQ(g_SpeedDialDuplicateCount, 3);
    EXPECT_EQ(g_SpeedDialDuplicatePair[0][1], 5);
    // A different use, or a number that differs only by a longer length, is not counted.
    ASSERT_EQ(to(7, Text("123", "", "", "2")), 1);
    ASSERT_EQ(to(8, Text("1234", "", "", "1")), 1);
    EXPECT_EQ(g_SpeedDialDuplicateCount, 3);

    // Record 1,000 is an entry in the large layout and lies in the extension area in the small one.
    std::memcpy(Stored(g_SpeedDialCopyA, 1000), "\x21\x03", 2);
    std::memcpy(Stored(g_SpeedDialCopyA, 1000) + 71, "1", 1);
    ASSERT_EQ(to(9, Text("123", "", "", "1")), 1);
    // Entry 9 matches 1, 3 and 5, which adds three. In the large layout record 1,000 matches too,
    // which makes 7.
    EXPECT_EQ(g_SpeedDialDuplicateCount, Small() ? 6 : 7);

    // With this flag cleared, no duplicates are counted.
    g_PhoneBookDuplicateCheck = 0;
    ASSERT_EQ(to(11, Text("123", "", "", "1")), 1);
    EXPECT_EQ(g_SpeedDialDuplicateCount, Small() ? 6 : 7);
}

TEST_P(SpeedDialStoreTest, SnapshotCopiesEverythingCommitCarriesTheTableOnly) {
    ASSERT_EQ(Store(5, Text("5", "", "", "1")), 1);
    SpeedDialText ext{};
    std::memcpy(ext.Name, "EXT", 3);
    // The extension phone book lives in the current area, behind the speed-dial table.
    ASSERT_EQ(StoreExtensionBookEntry(0, 101, ext), 1);
    // Copy B is filled with junk, so that the snapshot is seen to overwrite it.
    std::memset(g_SpeedDialCopyB, 0x33, sizeof g_SpeedDialCopyB);
    SyncSpeedDialCopies(0);
    EXPECT_EQ(std::memcmp(g_SpeedDialCopyA, g_SpeedDialArea, sizeof g_SpeedDialArea), 0);
    EXPECT_EQ(std::memcmp(g_SpeedDialCopyB, g_SpeedDialArea, sizeof g_SpeedDialArea), 0);
    // A copy that differs in a single byte anywhere is found out, the very last byte included.
    for (const size_t at : {size_t{0}, size_t{4095}, size_t{4096}, sizeof g_SpeedDialArea - 1}) {
        g_SpeedDialCopyA[at] ^= 0x5A;
        g_SpeedDialCopyB[sizeof g_SpeedDialArea - 1 - at] ^= 0xA5;
        SyncSpeedDialCopies(0);
        EXPECT_EQ(std::memcmp(g_SpeedDialCopyA, g_SpeedDialArea, sizeof g_SpeedDialArea), 0) << at;
        EXPECT_EQ(std::memcmp(g_SpeedDialCopyB, g_SpeedDialArea, sizeof g_SpeedDialArea), 0) << at;
    }

    const unsigned table = Small() ? 990 : 10000;
    // Copy A's table is filled with 0x44. Only the table part is expected to reach the current
    // area on commit.
    std::memset(g_SpeedDialCopyA, 0x44, sizeof g_SpeedDialCopyA);
    // An extension phone-book edit after the snapshot.
    std::memcpy(ext.Name, "NEW", 3);
    ASSERT_EQ(StoreExtensionBookEntry(0, 101, ext), 1);
    const std::string rest = Bytes(g_SpeedDialArea + table * kSpeedDialRecordSize,
                                   sizeof g_SpeedDialArea - table * kSpeedDialRecordSize);
    // The commit writes the table part and leaves the extension part as it was edited after the
    // snapshot.
    SyncSpeedDialCopies(1);
    EXPECT_EQ(Bytes(g_SpeedDialArea, table * kSpeedDialRecordSize),
              std::string(table * kSpeedDialRecordSize, '\x44'));
    EXPECT_EQ(Bytes(g_SpeedDialArea + table * kSpeedDialRecordSize, rest.size()), rest);
    // The last table byte is also carried over on commit.
    g_SpeedDialCopyA[table * kSpeedDialRecordSize - 1] = 0x45;
    SyncSpeedDialCopies(1);
    EXPECT_EQ(g_SpeedDialArea[table * kSpeedDialRecordSize - 1], 0x45);
}

TEST_P(SpeedDialStoreTest, ExtensionPhoneBook) {
    // Ports 101-158 map to slots 0-57, ports 301-378 to slots 58-135 and ports 601-616 to slots
    // 136-151. Other ports map to slot 255.
    const struct {
        uint16_t port;
        uint8_t slot;
    } slots[] = {{101, 0},   {149, 48},  {156, 55},  {158, 57},    {301, 58},  {378, 135},
                 {601, 136}, {616, 151}, {100, 255}, {159, 255},   {300, 255}, {379, 255},
                 {600, 255}, {617, 255}, {0, 255},   {0xFFFF, 255}};
    for (const auto& s : slots) EXPECT_EQ(ExtensionBookSlot(s.port), s.slot) << s.port;

    // The number packs as in the speed-dial table. The comma and backslash become blanks. The name
    // keeps only its first ten characters, "NAME X ABC".
    SpeedDialText r = Text("1234", "\xB1,\xB2", "NAME,X\\ABCDEFG");
    ASSERT_EQ(StoreExtensionBookEntry(0, 102, r), 1);
    const uint8_t* stored = ExtensionBookRecord(g_SpeedDialArea, 0, 1);
    EXPECT_EQ(Bytes(stored, 25), std::string("\x21\x43") + std::string(23, '\0'));
    EXPECT_EQ(Bytes(stored + 25, 21), std::string("\xB1 \xB2") + std::string(18, '\0'));
    EXPECT_EQ(Bytes(stored + 46, 21), std::string("NAME X ABC") + std::string(11, '\0'));

    // The extension number comes from the port's number assignment.
    SpeedDialText out;
    // out is filled with 0x55 so that every field the read leaves alone shows up.
    std::memset(&out, 0x55, sizeof out);
    ASSERT_EQ(ReadExtensionBookEntry(0, 102, out), 1);
    // The number read back is the port's own extension number, "102", not the stored "1234".
    EXPECT_EQ(Field(out.Number, 25), "102");
    EXPECT_EQ(Field(out.Name, 21), "NAME X ABC");
    EXPECT_EQ(Field(out.Reading, 21), "\xB1 \xB2");

    // These ports have no slot, or are refused even though they fall inside a range (150 and 155).
    // Both the store and the read return 0 and give an empty number.
    for (uint16_t port : {100, 150, 155, 159, 379, 617}) {
        r = Text("1", "", "N");
        EXPECT_EQ(StoreExtensionBookEntry(0, port, r), 0) << port;
        EXPECT_EQ(ReadExtensionBookEntry(0, port, out), 0) << port;
        EXPECT_EQ(out.Number[0], '\0');
    }
    // Port 601 can be read only in the large layout.
    EXPECT_EQ(ReadExtensionBookEntry(0, 601, out), Small() ? 0 : 1);

    // Addresses outside the extension area are refused.
    const uint16_t outside = Small() ? 1310 : 128;
    r = Text("1", "", "N");
    EXPECT_EQ(StoreExtensionBookEntry(outside, 101, r), 0);
    EXPECT_EQ(ReadExtensionBookEntry(outside, 101, out), 0);
    EXPECT_EQ(StoreExtensionBookEntry(outside - 1, 101, r), 1);
}

TEST_P(SpeedDialStoreTest, NumberIndexFollowsInsertsMovesAndEmptiedNumbers) {
    // The index keeps entries sorted by number and packs them into its last slots. Each slot holds
    // entry plus one, so entries 5, 7 and 9 read 6, 8 and 10.
    const auto tail = [] { return std::vector<uint16_t>(g_SpeedDialIndex + 9998, g_SpeedDialIndex + 10001); };
    ASSERT_EQ(Store(5, Text("111", "", "", "1")), 1);
    ASSERT_EQ(Store(7, Text("222", "", "", "1")), 1);
    ASSERT_EQ(Store(9, Text("0333", "", "", "1")), 1);
    // "0333" sorts first, then "111", then "222".
    EXPECT_EQ(tail(), (std::vector<uint16_t>{10, 6, 8}));
    // No slot before the last three is used.
    for (unsigned s = 0; s < 9998; ++s) ASSERT_EQ(g_SpeedDialIndex[s], 0) << s;

    // Entry 5's new number "999" moves it to the end.
    ASSERT_EQ(Store(5, Text("999", "", "", "1")), 1);
    EXPECT_EQ(tail(), (std::vector<uint16_t>{10, 8, 6}));
    ASSERT_EQ(Store(5, Text("", "", "", "1")), 1);
    EXPECT_EQ(tail(), (std::vector<uint16_t>{10, 8, 6}));
    // A bad number keeps the stored one, and the index keeps its place.
    ASSERT_EQ(Store(9, Text("12A", "", "", "1")), 1);
    EXPECT_EQ(tail(), (std::vector<uint16_t>{10, 8, 6}));
    ASSERT_EQ(Store(7, Text("01", "", "", "1")), 1);
    EXPECT_EQ(tail(), (std::vector<uint16_t>{8, 10, 6}));  // "01" sorts before "0333"
}

}  // namespace
