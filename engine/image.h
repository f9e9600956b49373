// The system-data image: the main unit's data tables as fixed, zero-initialised global arrays.
//
// Conventions:
// - Every table is a byte array unless it is noted as 16-bit words; 16- and 32-bit values are
//   held least significant byte first (GetWord/SetWord of packed_fields.h). The few word
//   tables are uint16_t arrays on a little-endian host, so their bytes are in the same order.
// - Records of per-port tables are numbered from 1 (record n at (n - 1) x size); a table whose
//   records count from 0 says so. Ports are PortIndex 1-248.
// - The area directory names the areas that start-up clears and that legacy record files carry
//   as the main unit's dumps; their byte layout is a file format.
// - A table that lies inside another one is a constant pointer into it, with a k...Bytes size.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "word tables of the image are LSB first");

// ---------------------------------------------------------------------------------------------
// Common counts and record sizes
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kPortCount = 248;          // PortIndex 1-248
inline constexpr unsigned kPortRecordSize = 52;      // g_PortRecords
inline constexpr unsigned kStationKeyRecords = 128;  // g_StationKeys, from 1
inline constexpr unsigned kStationKeyRecordSize = 423;
inline constexpr unsigned kStationKeyEntries = 36;  // keys 1-36, 2 bytes each
inline constexpr unsigned kMemberRows = 16;         // g_MemberTable and its companions, rows 0-15
inline constexpr unsigned kMemberRowSize = 36;
inline constexpr unsigned kMemberList24RowSize = 24;

// Record n (from 1) of a table of Bytes / Size records; nullptr outside 1..count.
template <unsigned Size, typename T, size_t Bytes>
inline uint8_t* Record1(T (&table)[Bytes], unsigned n) {
    static_assert(sizeof(T) == 1 && Bytes % Size == 0);
    return (n >= 1 && n <= Bytes / Size) ? reinterpret_cast<uint8_t*>(table) + (n - 1) * Size : nullptr;
}
// Record n (from 0); nullptr outside 0..count-1.
template <unsigned Size, typename T, size_t Bytes>
inline uint8_t* Record0(T (&table)[Bytes], unsigned n) {
    static_assert(sizeof(T) == 1 && Bytes % Size == 0);
    return n < Bytes / Size ? reinterpret_cast<uint8_t*>(table) + n * Size : nullptr;
}
// The same for a table given by its start and record count.
inline uint8_t* RecordAt1(uint8_t* table, unsigned count, unsigned size, unsigned n) {
    return (n >= 1 && n <= count) ? table + (n - 1) * size : nullptr;
}
inline uint8_t* RecordAt0(uint8_t* table, unsigned count, unsigned size, unsigned n) {
    return n < count ? table + n * size : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Areas of the directory, in entry order (set 0: 0-118, set 1: 119-158, set 2: 159-178, set 3: 179)
// ---------------------------------------------------------------------------------------------
extern uint8_t g_ValidityMarkers[4];       // 0
extern uint8_t g_PortRecords[12896];       // 1: 248 of 52, from 1 (PortRecord)
extern uint8_t g_Entry48Records[960];      // 2: 48 of 20, from 1
extern uint8_t g_SystemValues3[48];        // 3
extern uint8_t g_PortLinkEntries[8];       // 4
extern uint8_t g_Area005[4];               // 5
extern uint8_t g_SystemValues6[168];       // 6
extern uint8_t g_Entry4Values[16];         // 7: 4 of 4, from 1
extern uint8_t g_Area008[32];              // 8: 4 of 8, from 0
extern uint8_t g_DigitTables[40];          // 9: 4 of 10, from 0
extern uint8_t g_Area010[120];             // 10: 10 of 12, from 0
extern uint8_t g_Area011[80];              // 11: 5 of 16
extern uint8_t g_Numbers141[256];          // 12: 32 of 8, from 1
extern uint8_t g_DialNumbers142[512];      // 13: 64 of 8, from 1
extern uint8_t g_NumberLengthTable[12];    // 14
extern uint8_t g_NumberPlan[60];           // 15: numbering-plan codes 00-58, one byte each
extern uint8_t g_Owner7Numbers[200];       // 16: bytes 0-103 the 7dd owners; 104-199 g_Owner6Numbers
extern uint8_t g_PortNumbers[1984];        // 17: 248 of 8, from 1
extern uint8_t g_SystemValues18[16];       // 18
extern uint8_t g_Area019[1984];            // 19
extern uint8_t g_SystemValues20[40];       // 20
extern uint8_t g_Area021[8];               // 21
extern uint8_t g_Area022[4];               // 22
extern uint8_t g_Area023[8];               // 23
extern uint8_t g_Area024[124];             // 24
extern uint8_t g_Area025[4];               // 25
extern uint8_t g_Area026[128];             // 26: 32 of 4, from 0
extern uint8_t g_NumberLists[3200];        // 27: 4 lists of 200 of 4, from 1
extern uint8_t g_ListClassFirst[240];      // 28: 4 lists of 15 of 4, from 1
extern uint8_t g_ListClassSecond[240];     // 29: 4 lists of 15 of 4, from 1
extern uint8_t g_Area030[64];              // 30: 8 of 8, from 0
extern uint8_t g_Area031[192];             // 31
extern uint8_t g_Words9315[768];           // 32: 4 groups of 192 (16 items of 12); items 0-63
extern uint8_t g_Area033[576];             // 33
extern uint8_t g_HalfHourPatterns[72];     // 34: 6 of 12, from pattern 0
extern uint8_t g_SystemValues35[16];       // 35
extern uint8_t g_Entry48Texts9284[720];    // 36: 48 of 15, from 1
extern uint8_t g_MemberRowMasks[576];      // 37: 96 of 6, from 1
extern uint8_t g_MemberTable[576];         // 38: 16 rows of 36, from 0; rows 1-15 used
extern uint8_t g_Entry15PortGrid[408];     // 39: 17 rows of 24, from 0; rows 1-15 used
extern uint8_t g_SystemValues40[56];       // 40
extern uint8_t g_Entry15Table20[320];      // 41: 16 of 20, from 0 (entry e = record e)
extern uint8_t g_Area042[4];               // 42
extern uint8_t g_Area043[4];               // 43
extern uint8_t g_Area044[16];              // 44: 4 of 4, from 0
extern uint8_t g_Area045[24];              // 45: 3 of 8
extern uint8_t g_Area046[24];              // 46
extern uint8_t g_Area047[4];               // 47
extern uint8_t g_Area048[4];               // 48
extern uint8_t g_Area049[20];              // 49
extern uint8_t g_Area050[4];               // 50
extern uint8_t g_Area051[192];             // 51
extern uint8_t g_PortRecords12B[2976];     // 52: 248 of 12, from PortIndex 1
extern uint8_t g_Entry48Params[768];       // 53: 48 of 16, from 1
extern uint8_t g_Entry96Records[1152];     // 54: 96 of 12, from 1
extern uint8_t g_SystemValues55[24];       // 55
extern uint8_t g_PortList727[8];           // 56
extern uint8_t g_Entry64Records[1280];     // 57: 64 of 20, from 1
extern uint8_t g_SystemValues58[4];        // 58
extern uint8_t g_Area059[128];             // 59: 8 of 16, from 1
extern uint8_t g_Area060[48];              // 60: 12 of 4
extern uint8_t g_Entry5Values9203[20];     // 61: 5 of 4, from 1
extern uint8_t g_Area062[24];              // 62: 4 of 6, from 1
extern uint8_t g_SystemValues63[353];      // 63
extern uint8_t g_Area064[16];              // 64: 2 of 8, from 0
extern uint8_t g_Area065[4];               // 65
extern uint8_t g_SystemValues66[4];        // 66
extern uint8_t g_AltMemberTable[576];      // 67: 16 rows of 36, from 0
extern uint8_t g_MemberList24[384];        // 68: 16 rows of 24, from 0
extern uint8_t g_Area069[5952];            // 69: 248 of 24, from 0
extern uint8_t g_Area070[96];              // 70
extern uint8_t g_SystemValues71[8];        // 71
extern uint8_t g_AltValueTable[576];       // 72: 16 rows of 36, from 0
extern uint8_t g_Area073[2];               // 73
extern uint8_t g_Area074[1];               // 74
extern uint8_t g_Area075[1];               // 75
extern uint8_t g_Area076[192];             // 76
extern uint8_t g_Area077[4];               // 77
extern uint8_t g_SystemValues78[12];       // 78
extern uint8_t g_Area079[4];               // 79
extern uint8_t g_SystemValues80[492];      // 80: bytes 40-215 are g_Entry4Records
extern uint8_t g_Entry48Links[192];        // 81: 48 of 4, from 1
extern uint8_t g_Entry15Table4[64];        // 82: 16 of 4, from 0 (entry e = record e)
extern uint8_t g_PortRecords126[31248];    // 83: 248 of 126, from PortIndex 1
extern uint8_t g_Entry96Nibbles[384];      // 84: 96 of 4, from 1
extern uint8_t g_Entry6Records[96];        // 85: 6 of 16, from 1
extern uint8_t g_Numbers162[128];          // 86: 32 of 4, from 1
extern uint8_t g_Area087[196];             // 87: bytes 4-195 are g_DialNumbers168
extern uint8_t g_Entry48Table8[384];       // 88: 48 of 8, from 1
extern uint8_t g_Numbers165[64];           // 89: 16 of 4, from 1
extern uint8_t g_Numbers166[64];           // 90: 16 of 4, from 1
extern uint8_t g_Entry4Values9303[16];     // 91: 4 of 4, from 1
extern uint8_t g_Area092[16];              // 92: 4 of 4, from 0
extern uint8_t g_Numbers103[160];          // 93: 20 of 8, from 1
extern uint8_t g_Area094[80];              // 94: 10 of 8
extern uint8_t g_Area095[576];             // 95: 144 of 4
extern uint8_t g_Area096[576];             // 96: 144 of 4
extern uint8_t g_Number351Ports[384];      // 97: 96 of 4, from 1
extern uint8_t g_Area098[16];              // 98
extern uint8_t g_SystemValues99[4];        // 99
extern uint8_t g_Area100[12];              // 100: 3 of 4
extern uint8_t g_Area101[1];               // 101
extern uint8_t g_Area102[1];               // 102
extern uint8_t g_SystemValues103[1];       // 103
extern uint8_t g_SystemValues104[1];       // 104
extern uint8_t g_SystemValues105[1];       // 105
extern uint8_t g_Area106[3];               // 106
extern uint8_t g_Entry6Values[24];         // 107: 6 of 4, from 1
extern uint8_t g_Port104Records[1024];     // 108: 128 of 8, from 1 (ports 1-104 of the 95xx order)
extern uint8_t g_Port3ddRecords[2400];     // 109: 120 of 20, from 1 (record n = PortIndex 128 + n)
extern uint8_t g_Entry15Table16[256];      // 110: 16 of 16, from 0 (entry e = record e)
extern uint8_t g_Area111[3968];            // 111: 992 of 4
extern uint8_t g_Area112[1984];            // 112
extern uint8_t g_Area113[1984];            // 113
extern uint8_t g_SystemValues114[36];      // 114: bytes 4-27 are g_DialNumbers035
extern uint8_t g_Area115[4];               // 115
extern uint8_t g_Entry80Numbers185[640];   // 116: 80 of 8, from 1
extern uint8_t g_Entry48Bits026[6];        // 117: 48 bits, one per entry
extern uint8_t g_SystemValues118[1];       // 118
extern uint8_t g_PortRecords16[3968];      // 119 and 120: 248 of 16, from PortIndex 1
extern uint8_t g_Entry48Status[576];       // 121: 48 of 12, from 1
extern uint8_t g_SystemValues122[160];     // 122
extern uint8_t g_Area123[64];              // 123
extern uint8_t g_Area124[96];              // 124
extern uint8_t g_SystemFlags125[16];       // 125
extern uint8_t g_Area126[4];               // 126
extern uint8_t g_PortRecords4B[992];       // 127: 248 of 4, from PortIndex 1
extern uint8_t g_Area128[32];              // 128
extern uint8_t g_Area129[28];              // 129
extern uint8_t g_SystemValues130[272];     // 130
extern uint8_t g_Entry48PairRecords[384];  // 131: 24 of 16, from pair 1 (entries 2p-1, 2p)
extern uint8_t g_SystemValues132[4];       // 132
extern uint8_t g_Area133[14];              // 133
extern uint8_t g_Area134[20];              // 134
extern uint8_t g_Area135[992];             // 135
extern uint8_t g_Area136[248];             // 136
extern uint8_t g_Area137[96];              // 137
extern uint8_t g_Entry48Flags[192];        // 138: 48 of 4, from 1
extern uint8_t g_SystemValues139[8];       // 139
extern uint8_t g_PortValues364[992];       // 140: 248 of 4, from PortIndex 1
extern uint8_t g_Entry48Bits[8];           // 141: 48 bits, one per entry
extern uint8_t g_Area142[2000];            // 142
extern uint8_t g_Area143[96];              // 143: 24 of 4
extern uint8_t g_Area144[12];              // 144
extern uint8_t g_Area145[240];             // 145
extern uint8_t g_Area146[68];              // 146
extern uint8_t g_SystemValues147[4];       // 147
extern uint8_t g_SystemValues148[944];     // 148: bytes 103-942 are g_Numbers690
extern uint8_t g_PortRecords144[35712];    // 149: 248 of 144, from PortIndex 1
extern uint8_t g_Entry15Table180[2880];    // 150: 16 of 180, from 0 (entry e = record e)
extern uint8_t g_Area151[1188];            // 151: 99 of 12, from 0
extern uint8_t g_Area152[4];               // 152
// 153: extension-name records of ports 1-248 (20 bytes each, from 1) are the first 4,960 bytes
// of g_ExtensionNames, declared below; the records of rows 249-264 follow outside the area.
extern uint8_t g_PortNumbers726[5456];    // 154: 248 of 22, from PortIndex 1
extern uint8_t g_Area155[1980];           // 155
extern uint8_t g_Area156[16000];          // 156
extern uint8_t g_Area157[8192];           // 157
extern uint8_t g_SystemValues158[4624];   // 158
extern uint8_t g_ValidityMarkersB[4];     // 159 and 160
extern uint8_t g_CapacityMode[1];         // 161: bits 1-0 = 2 select the small speed-dial layout
extern uint8_t g_Area162[3];              // 162
extern uint8_t g_Area163[8008];           // 163
extern uint8_t g_Area164[40];             // 164
extern uint16_t g_NameDirectory[1060];    // 165: see the directories below
extern uint16_t g_NameDirectoryHead[20];  // 166: word 0 the head row of the name directory
extern uint8_t g_Area167[20];             // 167
extern uint8_t g_Area168[1280];           // 168
extern uint8_t g_MultimaKeys[32768];      // 169: 128 of 256, from 1 (8 banks x 16 keys x 2 bytes)
extern uint8_t g_SpeedDialArea[1113584];  // 170: see the speed-dial layout below
extern uint8_t g_Area171[320];            // 171
extern uint16_t g_SpeedDialIndex[10001];  // 172 covers slots 0-1,000 (2,002 bytes); slots 0-10,000
extern uint8_t g_Area173[2];              // 173
extern uint8_t g_Area174[13824];          // 174
extern uint8_t g_Area175[48];             // 175: 6 of 8
extern uint8_t g_Area176[60];             // 176
extern uint8_t g_StationKeys[54144];      // 177: 128 of 423, from 1 (StationKeyRecord)
extern uint8_t g_Area178[16];             // 178
extern uint8_t g_SlotValues[32];          // 179 and 180: one byte per slot 0-31

// Tables inside a directory area.
inline constexpr uint8_t* g_Owner6Numbers = g_Owner7Numbers + 104;  // 48 of 2, from owner 601
inline constexpr unsigned kOwner6NumbersBytes = 96;
inline constexpr uint8_t* g_DialNumbers168 = g_Area087 + 4;  // 32 of 6, from 1
inline constexpr unsigned kDialNumbers168Bytes = 192;
inline constexpr uint8_t* g_DialNumbers035 = g_SystemValues114 + 4;  // 3 of 8, from 1
inline constexpr unsigned kDialNumbers035Bytes = 24;
inline constexpr uint8_t* g_Entry4Records = g_SystemValues80 + 40;  // 4 of 44, from 1 (Entry4Record)
inline constexpr unsigned kEntry4RecordSize = 44;
inline constexpr unsigned kEntry4RecordsBytes = 176;
inline constexpr uint8_t* g_Numbers690 = g_SystemValues148 + 103;  // 15 of 7 x 8, from 1
inline constexpr unsigned kNumbers690Bytes = 840;

// ---------------------------------------------------------------------------------------------
// Extension-name records: 264 of 20 bytes, record r - 1 the name of directory row r
// (rows 1-248 the ports = area 153, rows 249-264 the owners 601-616 right after it).
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kExtensionNameSize = 20;
inline constexpr unsigned kExtensionNameRows = 264;
extern uint8_t g_ExtensionNames[5280];
inline constexpr uint8_t* g_Area153 = g_ExtensionNames;  // 248 of 20, from 1
inline constexpr unsigned kArea153Bytes = 4960;
// Name record of directory row 1-264; nullptr for any other row.
inline uint8_t* ExtensionNameRecord(unsigned row) {
    return RecordAt1(g_ExtensionNames, kExtensionNameRows, kExtensionNameSize, row);
}

// ---------------------------------------------------------------------------------------------
// Name and number directories: 265 (previous, next) pairs of 16-bit rows, rows 0-264 (row 0
// unused; pair r at words 2r and 2r + 1), one circular doubly linked list each, and a head row
// (0 = empty). A row outside the list has both links 0. The name directory's pairs fill the
// first 1,060 bytes of its 2,120-byte area; the rest of the area is kept zero.
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kDirectoryRows = 265;  // rows 0-264
inline constexpr unsigned kDirectoryLastRow = 264;
extern uint16_t g_NumberDirectory[530];
extern uint16_t g_NumberDirectoryHead[1];

// ---------------------------------------------------------------------------------------------
// Speed-dial area: 14,096 records of 79 bytes. Large layout: records 0-9,999 are the system
// speed-dial entries, the extension area g_ExtensionBook follows from record 10,000. Small layout
// (bits 1-0 of g_CapacityMode = 2): entries 0-989, extension area from record 1,000.
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kSpeedDialRecordSize = 79;
inline constexpr unsigned kSpeedDialRecords = 14096;
inline constexpr unsigned kSpeedDialEntries = 10000;
inline constexpr unsigned kSpeedDialEntriesSmall = 990;
inline constexpr unsigned kExtensionBookFirstRecord = 10000;
inline constexpr unsigned kExtensionBookFirstRecordSmall = 1000;
inline constexpr unsigned kSpeedDialNumberBytes = 12;  // 24 nibbles, low nibble first
inline constexpr unsigned kSpeedDialIndexSlots = 10001;
inline constexpr uint8_t* g_ExtensionBook =
    g_SpeedDialArea + kExtensionBookFirstRecord * kSpeedDialRecordSize;
inline bool IsSmallCapacity() {
    return (g_CapacityMode[0] & 0x03) == 2;
}
// Start of the extension area for the current capacity mode.
inline uint8_t* ExtensionBookArea() {
    return g_SpeedDialArea +
           (IsSmallCapacity() ? kExtensionBookFirstRecordSmall : kExtensionBookFirstRecord) *
               kSpeedDialRecordSize;
}
// Record 0-14,095 of the speed-dial area; nullptr past it.
inline uint8_t* SpeedDialRecord(unsigned record) {
    return RecordAt0(g_SpeedDialArea, kSpeedDialRecords, kSpeedDialRecordSize, record);
}

// Packed dial numbers of speed-dial entries 0-999: 12 bytes each, from 0.
inline constexpr unsigned kPackedNumberEntries = 1000;
extern uint8_t g_SpeedDialPackedNumbers[12000];

// ---------------------------------------------------------------------------------------------
// Speed-dial name-search index (work tables, outside the directory)
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kNameIndexRecordSize = 56;
inline constexpr unsigned kNameIndexRecords = 10000;  // record n for speed-dial entry n
inline constexpr unsigned kNameIndexNameOffset = 12;  // 20-byte name
inline constexpr unsigned kNameIndexKeys = 10001;     // keys 0-10,000 (key = entry + 1)
inline constexpr unsigned kNameIndexKinds = 7;        // kinds 1-7 at index kind - 1
inline constexpr unsigned kNameIndexSubkinds = 15;    // subkinds 1-15 at index subkind - 1
inline constexpr unsigned kNameIndexBuckets = 19;     // collation buckets 0-18, then a count
inline constexpr unsigned kNameIndexGroups = 128;     // groups 1-128 at index group - 1
inline constexpr unsigned kNameIndexGroupSlots = 30;
// Per entry: bytes 0, 12 and 32 all 0 = empty; name from byte 12; byte 52 low nibble the
// subkind (1 after start-up); byte 53 high nibble the kind; byte 54 the group.
extern uint8_t g_NameIndexRecords[560000];
// [0] the kind lists, [1] the subkind lists: (previous, next) key per key 0-10,000.
extern uint16_t g_NameIndexLinks[2][kNameIndexKeys][2];                     // 80,008 bytes
extern uint16_t g_NameKindBuckets[kNameIndexKinds][kNameIndexBuckets + 1];  // 280 bytes
extern uint16_t g_NameSubkindBuckets[kNameIndexKinds][kNameIndexSubkinds][kNameIndexBuckets + 1];  // 4,200
extern uint16_t g_NameKindHeads[kNameIndexKinds][16];  // [0] first key of the kind, [s] of subkind s; 224
extern uint8_t g_NameIndexWork[140014];
extern uint16_t g_NameGroupLists[kNameIndexGroups][kNameIndexGroupSlots];  // 7,680 bytes
extern uint16_t g_NameIndexTotal;  // keys held by the kind lists and group lists

// ---------------------------------------------------------------------------------------------
// Tables outside the directory
// ---------------------------------------------------------------------------------------------
extern uint8_t g_PortIpTable[1984];             // 248 of 8, from 1: bytes 0-3 IPv4, 6-7 a port number
extern uint8_t g_LanAddresses[20];              // 5 of 4, from item 0
inline constexpr unsigned kScheduleSize = 224;  // 7 days of four 8-byte entries (ScheduleEntry)
inline constexpr unsigned kSchedules = 17;      // schedules 0-16, schedule s at 224 s
extern uint8_t g_ScheduleTable[3808];
extern uint8_t g_PrefixTable[11264];  // 1,408 of 8, from 1
extern uint8_t g_Entry48Extra[192];   // 48 of 4, from 1
extern uint8_t g_Entry48Marks[48];
extern uint8_t g_LanAddressesB[20];  // 5 of 4, from item 0
extern uint8_t g_LanFixedPort[2];    // one 16-bit value
extern uint8_t g_Address9405[4];
extern uint8_t g_Port9404[2];  // one 16-bit value
extern uint8_t g_Address9406[4];
extern uint8_t g_Port9409[2];  // one 16-bit value
extern uint8_t g_Address9414[4];
extern uint8_t g_Port9415[2];             // one 16-bit value
extern uint8_t g_AddressPortEntries[48];  // 8 of 6, from 1
extern uint8_t g_ItemAddressTable[108];   // 27 of 4, from position 0
extern uint8_t g_Port9402[2];             // one 16-bit value
extern uint8_t g_Port9423[2];             // one 16-bit value
extern uint8_t g_Address9430[4];
extern uint8_t g_Port9431[4];   // 2 16-bit values, from 1
extern uint8_t g_Port9432[16];  // 8 16-bit values, from 1
extern uint8_t g_Address9433[4];
extern uint8_t g_Value9433[1];
extern uint8_t g_Address9435[80];  // 20 of 4, from 1
extern uint8_t g_Address9437[4];
extern uint8_t g_Code860Items[12];       // 4 of 3, from 1
extern uint8_t g_MemberList24Copy[384];  // 16 rows of 24, from 0
extern uint8_t g_Entry15PortWords[480];  // 32 of 15, from 1
extern uint8_t g_Entry8Records[544];     // 68 of 8, from 1
extern uint8_t g_NumberPlanTail[5];      // numbering-plan codes 59-63
extern uint8_t g_PortLanMode[248];
extern uint8_t g_Owner8Numbers[100];
extern uint8_t g_Owner161Number[2];
extern uint8_t g_PortNumberRecords[2640];  // 264 of 10, from 1 (record n = PortIndex n; 249-264 further)
extern uint8_t g_LooseValuesA[32];
extern uint8_t g_LooseValuesB[16];
extern uint8_t g_LooseValuesC[10];
extern uint8_t g_LooseValuesD[34];
extern uint8_t g_Flags9403[1];
extern uint8_t g_Value9411[1];
extern uint8_t g_Value9429[1];
extern uint8_t g_Value9439[1];
extern uint8_t g_NumberPairs361[1152];  // 96 of 12, from 1
extern uint8_t g_Value608[1];
extern uint8_t g_Entry15Values603[15];
extern uint8_t g_Entry15Values604[15];
extern uint8_t g_Entry15Values688[64];   // 16 of 4, from 0 (entry e = record e)
extern uint8_t g_EntryBits433[14];       // 7 16-bit rows, from 1
extern uint8_t g_Entry9Nibbles749[36];   // 9 of 4, from 1
extern uint8_t g_PairSlots104[26];       // 13 of 2, from 0
extern uint8_t g_Entry15Values438[60];   // 15 of 4, from 1
extern uint8_t g_Entry15Values443[60];   // 15 of 4, from 1
extern uint8_t g_Port104Marks[832];      // 104 of 8, from 1; byte 0 only
extern uint8_t g_Port3ddValues742[480];  // 120 of 4, from 1 (record n = 3dd port n)
extern uint8_t g_Entry15Table24[384];    // 16 of 24, from 0 (entry e = record e)
extern uint8_t g_Entry48Lists[12192];    // 48 of 254, from 1
extern uint8_t g_Value9434[1];
extern uint8_t g_Value835[1];
extern uint8_t g_Entry15Ports370[15];
extern uint8_t g_Range9146[2];
extern uint8_t g_Range9170[2];
extern uint8_t g_Values9328[24];
extern uint8_t g_Port104Values836[832];  // 104 of 8, from 1 (image order 1-104)
extern uint8_t g_PortRecords8[1984];     // 248 of 8, from PortIndex 1
extern uint8_t g_Entry96Values368[384];  // 96 of 4, from 1
extern uint8_t g_Values9536[32];
extern uint8_t g_Values146[28];                           // 7 of 4, from 1
extern uint8_t g_PortRecords12A[2976];                    // 248 of 12, from PortIndex 1
inline constexpr unsigned kEntry15TerminalRowSize = 410;  // 202 words (ordinals 0-201), then byte 404
extern uint8_t g_Entry15TerminalWords[6150];              // 15 of 410, from 1
extern uint8_t g_Entry15Values120[15];
extern uint8_t g_Flags9175[2];  // 12 bits, one per entry
extern uint8_t g_Value036[1];
extern uint8_t g_PortRecords4[512];  // 128 of 4, from PortIndex 1
extern uint8_t
    g_PairNumbers356[792];  // 3 subs of 264 bytes (24 pairs of 11): sub s at 264(s-1), pair p at 11(p-1)
extern uint8_t g_TerminalSlotMap[107];
extern uint8_t g_Entry32Records[1664];  // 32 of 52, from 1
extern uint8_t g_CardFlags[6];
extern uint8_t g_PortRecords4C[992];  // 248 of 4, from PortIndex 1
extern uint8_t g_Entry15WorkModes[16];
extern uint8_t g_PortWorkModes[248];
extern uint8_t g_EntryTerminalMap[48];
extern uint8_t g_ChangeBits[1];
extern uint8_t g_Entries422[32];   // 8 of 4, from 1
extern uint8_t g_Numbers422[48];   // 8 of 6, from 1
extern uint8_t g_Numbers9210[90];  // 5 of 18, from 0
extern uint8_t g_Dates824[6];      // 2 of 3, from 1
extern uint8_t g_Number034[6];
extern uint8_t g_Number086[6];
extern uint8_t g_Value9438[1];
extern uint8_t g_Values9504[7];
extern uint8_t g_PortList328[8];
extern uint8_t g_PortList825[4];
extern uint8_t g_PortGroupValues743[104];  // 26 of 4, from group 1
extern uint8_t g_DialNumbers9308[128];     // 16 of 8, from 1
extern uint8_t g_DialNumbers089[720];      // 60 of 12, from 1
extern uint8_t g_DialNumbers423[640];      // 80 of 8, from 1
extern uint8_t g_DialNumbers371[192];      // 32 of 6, from 1
extern uint8_t g_DialNumbers9329[128];     // 16 of 8, from 1
extern uint8_t g_Value9214[1];
extern uint8_t g_MainUnitText[6];
extern uint8_t g_Entry15Values9160[60];  // 15 of 4, from 1
extern uint8_t g_PortValues9160[992];    // 248 of 4, from PortIndex 1
extern uint8_t g_Flags9163[1];
extern uint8_t g_Entry15Modes9167[15];
extern uint8_t g_PortModes9167[248];
extern uint8_t g_Port3ddValues9424[312];   // 78 of 4, from PortIndex 129
extern uint8_t g_StationCopySources[216];  // 108 of 2, from PortIndex 1
extern uint8_t g_Numbers351[384];          // 96 of 4, from 1
extern uint8_t g_PortValues009[992];       // 248 of 4, from PortIndex 1
extern uint8_t g_PortMarks009[248];
extern uint8_t g_Entry48Values160[384];   // 48 of 8, from 1
extern uint8_t g_Entry32Numbers161[128];  // 32 of 4, from 1
extern uint8_t g_Entry15Records[4800];    // 16 of 300, from 0 (Entry15Record; record 0 unused)
extern uint8_t g_NumberRange9540[6];
inline constexpr unsigned kHookWords = 768;
extern uint16_t g_HookWords[kHookWords];  // zero throughout the run
extern uint8_t g_PortInfoRecords[1088];   // 34 of 32, from 0
extern uint8_t g_MainUnitInfo[10];        // count + 2 bytes, then count + 6 bytes
extern uint8_t g_Entry15Flags684[60];     // 15 of 4, from 1
extern uint8_t g_Values820[10];
extern uint8_t g_Values9356[4];
extern uint8_t g_Value122[1];
extern uint8_t g_ByteTable90[90];
extern uint8_t g_Values9212[3];
extern uint8_t g_Entry15Bytes[15];  // entries 1-15, read by the web pages

// Slot tables of the card and slot queries: sub-unit byte per slot 0-31, and 4 bytes per slot.
extern uint8_t g_SlotSubUnits[32];
extern uint8_t g_SlotInfo[128];

// ---------------------------------------------------------------------------------------------
// Area directory: 181 (start, size) entries in four sets. Entries 120, 160 and 180 repeat the
// areas of 119, 159 and 179.
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kAreaEntries = 181;
inline constexpr unsigned kAreaSets = 4;
inline constexpr uint8_t kAreaSetFirst[kAreaSets] = {0, 119, 159, 179};
inline constexpr uint8_t kAreaSetCount[kAreaSets] = {119, 40, 20, 2};

struct AreaDirectory {
    uint8_t* Start[kAreaEntries];
    uint32_t Size[kAreaEntries];
};
extern const AreaDirectory g_AreaDirectory;

// Entry number of area (set, index); -1 when the set or the index lies outside the directory.
int AreaEntryOf(unsigned set, unsigned index);
// Start of area (set, index) and its size; nullptr and 0 outside the directory.
uint8_t* GetAreaStart(unsigned set, unsigned index, uint32_t* size);

// Zeroes every area of set 0, 1 or 2; any other set does nothing.
void ClearImageAreas(uint8_t set);
// Empties the name and number directories (links and heads) and area 167.
void ClearWorkTables();
// Zeroes the name index's link, bucket, head and group tables and its work table; the records
// and the total stay.
void ClearSpeedDialNameIndex();
// Clears the name-search index: records, tables and count; byte 52 of every record becomes 1;
// area 142 is zeroed. The mode is not used.
void ClearWorkAreas(uint8_t mode);
// Stands for a hardware step of the main unit; does nothing.
void InitWorkAreasHook(uint8_t mode);

// ---------------------------------------------------------------------------------------------
// Record queries. A port outside 1-248 or an entry outside 0-9,999 reads nothing: 0 / nullptr.
// ---------------------------------------------------------------------------------------------
inline uint8_t* PortRecord(unsigned port) {
    return Record1<kPortRecordSize>(g_PortRecords, port);
}
inline uint8_t* StationKeyRecord(unsigned station) {
    return Record1<kStationKeyRecordSize>(g_StationKeys, station);
}
// Bits 3-2 of byte 16 of the port record.
uint8_t GetPortKindBits(uint8_t port);
// Bits 5-0 of byte 2 of the port record: the port's row of the member tables.
uint8_t GetPortMemberRow(uint8_t port);
// Where key 1-36 of the port's member row is in use: 0 none, 1 member table, 2 alternative value
// table, 3 alternative member table, 4 member list, 5 copy of the member list. A row above 15
// has no usage.
uint8_t GetPortKeyUsage(uint8_t port, uint8_t key);
// Counted fields of g_MainUnitInfo; return the number of bytes copied.
uint8_t CopyMainUnitInfo6(uint8_t* buffer);
uint8_t CopyMainUnitInfo2(uint8_t* buffer);
// Copies while count and limit are both nonzero; returns the number copied.
uint8_t CopyCountedBytes(uint8_t* destination, const uint8_t* source, uint8_t count, uint8_t limit);
// Name-index record `entry` (0-9,999); nullptr past the table.
uint8_t* NameIndexRecord(uint16_t entry);
// High nibble of byte 53 of name-index record entry.
uint8_t GetNameIndexKind(uint16_t entry);
// True when bytes 0, 12 and 32 of the record are all zero (and for an entry past the table).
bool IsNameIndexEntryEmpty(uint8_t ignored, uint16_t entry);
// The name text (byte 12) of name-index record entry.
uint8_t* GetNameIndexEntry(uint16_t entry);

// ---------------------------------------------------------------------------------------------
// Every distinct table of the image (aliases excluded), in a fixed order, and the image digest:
// FNV-1a 64 over all their bytes in that order.
// ---------------------------------------------------------------------------------------------
struct ImageTable {
    const char* Name;
    uint8_t* Start;
    uint32_t Size;
};
extern const ImageTable g_ImageTables[];
extern const unsigned g_ImageTableCount;
uint64_t ImageDigest();
