/*
 * Defines the zero-initialized byte and word arrays that make up the image, plus two catalogues
 * over them. g_AreaDirectory is the first catalogue: it numbers the leading blocks as entries that
 * AreaEntryOf and GetAreaStart address by set and index, and that ClearImageAreas zeroes one set
 * at a time. g_ImageTables is the second: it names every block it lists with its sizeof size, and
 * ImageDigest hashes them in that order. The name directories and the speed-dial name index sit
 * outside the area directory and are reset by ClearWorkTables, ClearSpeedDialNameIndex and
 * ClearWorkAreas instead. Small query helpers decode fields from port records, the member tables,
 * g_MainUnitInfo and name index records, returning 0 or null when the record lookup fails.
 */
#include "engine/image.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Storage of the image, zero at program start.
// ---------------------------------------------------------------------------------------------
uint8_t g_ValidityMarkers[4];
// Like every array here, it has static storage and so reads as zeros until written. Its byte count
// is also written out by hand as entry 1 of g_AreaDirectory.Size, so a resize must change both
// places.
uint8_t g_PortRecords[12896];
uint8_t g_Entry48Records[960];
uint8_t g_SystemValues3[48];
uint8_t g_PortLinkEntries[8];
uint8_t g_Area005[4];
uint8_t g_SystemValues6[168];
uint8_t g_Entry4Values[16];
uint8_t g_Area008[32];
uint8_t g_DigitTables[40];
uint8_t g_Area010[120];
uint8_t g_Area011[80];
uint8_t g_Numbers141[256];
uint8_t g_DialNumbers142[512];
uint8_t g_NumberLengthTable[12];
uint8_t g_NumberPlan[60];
uint8_t g_Owner7Numbers[200];
uint8_t g_PortNumbers[1984];
uint8_t g_SystemValues18[16];
uint8_t g_Area019[1984];
uint8_t g_SystemValues20[40];
uint8_t g_Area021[8];
uint8_t g_Area022[4];
uint8_t g_Area023[8];
uint8_t g_Area024[124];
uint8_t g_Area025[4];
uint8_t g_Area026[128];
uint8_t g_NumberLists[3200];
uint8_t g_ListClassFirst[240];
uint8_t g_ListClassSecond[240];
uint8_t g_Area030[64];
uint8_t g_Area031[192];
uint8_t g_Words9315[768];
uint8_t g_Area033[576];
uint8_t g_HalfHourPatterns[72];
uint8_t g_SystemValues35[16];
uint8_t g_Entry48Texts9284[720];
uint8_t g_MemberRowMasks[576];
// GetPortKeyUsage consults this table first: a nonzero byte at row * kMemberRowSize + key - 1
// makes it return 1 before any other table is looked at.
uint8_t g_MemberTable[576];
uint8_t g_Entry15PortGrid[408];
uint8_t g_SystemValues40[56];
uint8_t g_Entry15Table20[320];
uint8_t g_Area042[4];
uint8_t g_Area043[4];
uint8_t g_Area044[16];
uint8_t g_Area045[24];
uint8_t g_Area046[24];
uint8_t g_Area047[4];
uint8_t g_Area048[4];
uint8_t g_Area049[20];
uint8_t g_Area050[4];
uint8_t g_Area051[192];
uint8_t g_PortRecords12B[2976];
uint8_t g_Entry48Params[768];
uint8_t g_Entry96Records[1152];
uint8_t g_SystemValues55[24];
uint8_t g_PortList727[8];
uint8_t g_Entry64Records[1280];
uint8_t g_SystemValues58[4];
uint8_t g_Area059[128];
uint8_t g_Area060[48];
uint8_t g_Entry5Values9203[20];
uint8_t g_Area062[24];
uint8_t g_SystemValues63[353];
uint8_t g_Area064[16];
uint8_t g_Area065[4];
uint8_t g_SystemValues66[4];
// Third table GetPortKeyUsage checks at the same cell index; a nonzero byte here yields 3, but
// only when g_MemberTable and g_AltValueTable are zero at that cell.
uint8_t g_AltMemberTable[576];
// Rows of kMemberList24RowSize key numbers. GetPortKeyUsage scans a port's row for the key and
// returns 4 on a match, interleaved with g_MemberList24Copy.
uint8_t g_MemberList24[384];
uint8_t g_Area069[5952];
uint8_t g_Area070[96];
uint8_t g_SystemValues71[8];
// Second table GetPortKeyUsage checks; a nonzero cell yields 2 when g_MemberTable is zero there.
uint8_t g_AltValueTable[576];
uint8_t g_Area073[2];
uint8_t g_Area074[1];
uint8_t g_Area075[1];
uint8_t g_Area076[192];
uint8_t g_Area077[4];
uint8_t g_SystemValues78[12];
uint8_t g_Area079[4];
uint8_t g_SystemValues80[492];
uint8_t g_Entry48Links[192];
uint8_t g_Entry15Table4[64];
uint8_t g_PortRecords126[31248];
uint8_t g_Entry96Nibbles[384];
uint8_t g_Entry6Records[96];
uint8_t g_Numbers162[128];
uint8_t g_Area087[196];
uint8_t g_Entry48Table8[384];
uint8_t g_Numbers165[64];
uint8_t g_Numbers166[64];
uint8_t g_Entry4Values9303[16];
uint8_t g_Area092[16];
uint8_t g_Numbers103[160];
uint8_t g_Area094[80];
uint8_t g_Area095[576];
uint8_t g_Area096[576];
uint8_t g_Number351Ports[384];
uint8_t g_Area098[16];
uint8_t g_SystemValues99[4];
uint8_t g_Area100[12];
uint8_t g_Area101[1];
uint8_t g_Area102[1];
uint8_t g_SystemValues103[1];
uint8_t g_SystemValues104[1];
uint8_t g_SystemValues105[1];
uint8_t g_Area106[3];
uint8_t g_Entry6Values[24];
uint8_t g_Port104Records[1024];
uint8_t g_Port3ddRecords[2400];
uint8_t g_Entry15Table16[256];
uint8_t g_Area111[3968];
uint8_t g_Area112[1984];
uint8_t g_Area113[1984];
uint8_t g_SystemValues114[36];
uint8_t g_Area115[4];
uint8_t g_Entry80Numbers185[640];
uint8_t g_Entry48Bits026[6];
uint8_t g_SystemValues118[1];
// Area directory entries 119 and 120 both point at this array, so reading, writing or clearing
// through either entry touches the same 3968 bytes.
uint8_t g_PortRecords16[3968];
uint8_t g_Entry48Status[576];
uint8_t g_SystemValues122[160];
uint8_t g_Area123[64];
uint8_t g_Area124[96];
uint8_t g_SystemFlags125[16];
uint8_t g_Area126[4];
uint8_t g_PortRecords4B[992];
uint8_t g_Area128[32];
uint8_t g_Area129[28];
uint8_t g_SystemValues130[272];
uint8_t g_Entry48PairRecords[384];
uint8_t g_SystemValues132[4];
uint8_t g_Area133[14];
uint8_t g_Area134[20];
uint8_t g_Area135[992];
uint8_t g_Area136[248];
uint8_t g_Area137[96];
uint8_t g_Entry48Flags[192];
uint8_t g_SystemValues139[8];
uint8_t g_PortValues364[992];
uint8_t g_Entry48Bits[8];
// Besides its own area directory entry 142, ClearWorkAreas zeroes this array whole as part of
// resetting the name index.
uint8_t g_Area142[2000];
uint8_t g_Area143[96];
uint8_t g_Area144[12];
uint8_t g_Area145[240];
uint8_t g_Area146[68];
uint8_t g_SystemValues147[4];
uint8_t g_SystemValues148[944];
uint8_t g_PortRecords144[35712];
uint8_t g_Entry15Table180[2880];
uint8_t g_Area151[1188];
uint8_t g_Area152[4];
uint8_t g_PortNumbers726[5456];
uint8_t g_Area155[1980];
uint8_t g_Area156[16000];
uint8_t g_Area157[8192];
uint8_t g_SystemValues158[4624];
// Entries 159 and 160 of the area directory both refer to these same four bytes.
uint8_t g_ValidityMarkersB[4];
uint8_t g_CapacityMode[1];
uint8_t g_Area162[3];
uint8_t g_Area163[8008];
uint8_t g_Area164[40];
// 1060 words, 2120 bytes, as the static_assert below insists. Area entry 165 reaches it as bytes
// through W, and ClearWorkTables empties it together with g_NameDirectoryHead so no row is left
// linked to a missing head.
uint16_t g_NameDirectory[1060];
uint16_t g_NameDirectoryHead[20];
// Besides its directory entry 167, ClearWorkTables zeroes these 20 bytes along with the name and
// number directories.
uint8_t g_Area167[20];
uint8_t g_Area168[1280];
uint8_t g_MultimaKeys[32768];
uint8_t g_SpeedDialArea[1113584];
uint8_t g_Area171[320];
uint16_t g_SpeedDialIndex[10001];
uint8_t g_Area173[2];
uint8_t g_Area174[13824];
uint8_t g_Area175[48];
uint8_t g_Area176[60];
uint8_t g_StationKeys[54144];
uint8_t g_Area178[16];
// Entries 179 and 180 of the area directory both point here, so both describe the same 32 bytes.
uint8_t g_SlotValues[32];
// From this array on, no block has an area directory entry. ClearImageAreas therefore leaves them
// alone; they appear only in g_ImageTables, and some are reset by the ClearWork functions.
uint8_t g_ExtensionNames[5280];
uint16_t g_NumberDirectory[530];
uint16_t g_NumberDirectoryHead[1];
uint8_t g_SpeedDialPackedNumbers[12000];
// Name index records of kNameIndexRecordSize bytes each. Bytes 0, 12 and 32 decide emptiness, byte
// 53's high nibble holds the kind, and ClearWorkAreas sets byte 52 to 1 in every record.
uint8_t g_NameIndexRecords[560000];
// Its asserted size of 80008 bytes is 2 * kNameIndexKeys * 2 words of 2 bytes, which fixes
// kNameIndexKeys at 80008 / 8 = 10001.
uint16_t g_NameIndexLinks[2][kNameIndexKeys][2];
// With g_NameKindHeads asserted at 224 bytes, kNameIndexKinds = 224 / (16 * 2) = 7. This table's
// 280 bytes then give kNameIndexBuckets + 1 = 280 / (7 * 2) = 20 counters per kind.
uint16_t g_NameKindBuckets[kNameIndexKinds][kNameIndexBuckets + 1];
// The asserted 4200 bytes divided by 7 kinds, 20 buckets-plus-one and 2 bytes per word leave
// kNameIndexSubkinds = 15.
uint16_t g_NameSubkindBuckets[kNameIndexKinds][kNameIndexSubkinds][kNameIndexBuckets + 1];
uint16_t g_NameKindHeads[kNameIndexKinds][16];
uint8_t g_NameIndexWork[140014];
// Its 7680 asserted bytes hold 3840 words, so kNameIndexGroups * kNameIndexGroupSlots must equal
// 3840.
uint16_t g_NameGroupLists[kNameIndexGroups][kNameIndexGroupSlots];
// ClearWorkAreas sets this to 0, and ClearSpeedDialNameIndex does not touch it. g_ImageTables
// lists it by address, so the digest covers its two bytes in host byte order.
uint16_t g_NameIndexTotal;

// These checks tie the header constants to the byte sizes the rest of the program relies on.
// Changing a constant such as kNameIndexKeys without matching the data then fails to compile
// instead of shifting every later table.
static_assert(sizeof g_NameIndexLinks == 80008 && sizeof g_NameKindBuckets == 280 &&
              sizeof g_NameSubkindBuckets == 4200 && sizeof g_NameKindHeads == 224 &&
              sizeof g_NameGroupLists == 7680);
static_assert(sizeof g_NameDirectory == 2120 && sizeof g_NameDirectoryHead == 40 &&
              sizeof g_NumberDirectory == 1060);
// g_SpeedDialArea must be exactly kSpeedDialRecords records of kSpeedDialRecordSize bytes, with no
// slack at the end.
static_assert(sizeof g_SpeedDialArea == kSpeedDialRecords * kSpeedDialRecordSize);
// g_ScheduleTable is defined only further down, so this check compiles only because the included
// header already declares it. The check ties its 3808 bytes to kSchedules * kScheduleSize.
static_assert(sizeof g_ScheduleTable == kSchedules * kScheduleSize);
static_assert(sizeof g_ExtensionNames == kExtensionNameRows * kExtensionNameSize);
uint8_t g_PortIpTable[1984];
uint8_t g_LanAddresses[20];
uint8_t g_ScheduleTable[3808];
uint8_t g_PrefixTable[11264];
uint8_t g_Entry48Extra[192];
uint8_t g_Entry48Marks[48];
uint8_t g_LanAddressesB[20];
uint8_t g_LanFixedPort[2];
uint8_t g_Address9405[4];
uint8_t g_Port9404[2];
uint8_t g_Address9406[4];
uint8_t g_Port9409[2];
uint8_t g_Address9414[4];
uint8_t g_Port9415[2];
uint8_t g_AddressPortEntries[48];
uint8_t g_ItemAddressTable[108];
uint8_t g_Port9402[2];
uint8_t g_Port9423[2];
uint8_t g_Address9430[4];
uint8_t g_Port9431[4];
uint8_t g_Port9432[16];
uint8_t g_Address9433[4];
uint8_t g_Value9433[1];
uint8_t g_Address9435[80];
uint8_t g_Address9437[4];
uint8_t g_Code860Items[12];
uint8_t g_MemberList24Copy[384];
uint8_t g_Entry15PortWords[480];
uint8_t g_Entry8Records[544];
uint8_t g_NumberPlanTail[5];
uint8_t g_PortLanMode[248];
uint8_t g_Owner8Numbers[100];
uint8_t g_Owner161Number[2];
uint8_t g_PortNumberRecords[2640];
uint8_t g_LooseValuesA[32];
uint8_t g_LooseValuesB[16];
uint8_t g_LooseValuesC[10];
uint8_t g_LooseValuesD[34];
uint8_t g_Flags9403[1];
uint8_t g_Value9411[1];
uint8_t g_Value9429[1];
uint8_t g_Value9439[1];
uint8_t g_NumberPairs361[1152];
uint8_t g_Value608[1];
uint8_t g_Entry15Values603[15];
uint8_t g_Entry15Values604[15];
uint8_t g_Entry15Values688[64];
uint8_t g_EntryBits433[14];
uint8_t g_Entry9Nibbles749[36];
uint8_t g_PairSlots104[26];
uint8_t g_Entry15Values438[60];
uint8_t g_Entry15Values443[60];
uint8_t g_Port104Marks[832];
uint8_t g_Port3ddValues742[480];
uint8_t g_Entry15Table24[384];
uint8_t g_Entry48Lists[12192];
uint8_t g_Value9434[1];
uint8_t g_Value835[1];
uint8_t g_Entry15Ports370[15];
uint8_t g_Range9146[2];
uint8_t g_Range9170[2];
uint8_t g_Values9328[24];
uint8_t g_Port104Values836[832];
uint8_t g_PortRecords8[1984];
uint8_t g_Entry96Values368[384];
uint8_t g_Values9536[32];
uint8_t g_Values146[28];
uint8_t g_PortRecords12A[2976];
uint8_t g_Entry15TerminalWords[6150];
uint8_t g_Entry15Values120[15];
uint8_t g_Flags9175[2];
uint8_t g_Value036[1];
uint8_t g_PortRecords4[512];
uint8_t g_PairNumbers356[792];
uint8_t g_TerminalSlotMap[107];
uint8_t g_Entry32Records[1664];
uint8_t g_CardFlags[6];
uint8_t g_PortRecords4C[992];
uint8_t g_Entry15WorkModes[16];
uint8_t g_PortWorkModes[248];
uint8_t g_EntryTerminalMap[48];
uint8_t g_ChangeBits[1];
uint8_t g_Entries422[32];
uint8_t g_Numbers422[48];
uint8_t g_Numbers9210[90];
uint8_t g_Dates824[6];
uint8_t g_Number034[6];
uint8_t g_Number086[6];
uint8_t g_Value9438[1];
uint8_t g_Values9504[7];
uint8_t g_PortList328[8];
uint8_t g_PortList825[4];
uint8_t g_PortGroupValues743[104];
uint8_t g_DialNumbers9308[128];
uint8_t g_DialNumbers089[720];
uint8_t g_DialNumbers423[640];
uint8_t g_DialNumbers371[192];
uint8_t g_DialNumbers9329[128];
uint8_t g_Value9214[1];
uint8_t g_MainUnitText[6];
uint8_t g_Entry15Values9160[60];
uint8_t g_PortValues9160[992];
uint8_t g_Flags9163[1];
uint8_t g_Entry15Modes9167[15];
uint8_t g_PortModes9167[248];
uint8_t g_Port3ddValues9424[312];
uint8_t g_StationCopySources[216];
uint8_t g_Numbers351[384];
uint8_t g_PortValues009[992];
uint8_t g_PortMarks009[248];
uint8_t g_Entry48Values160[384];
uint8_t g_Entry32Numbers161[128];
uint8_t g_Entry15Records[4800];
uint8_t g_NumberRange9540[6];
// Word array of kHookWords entries; g_ImageTables sees it as bytes through W.
uint16_t g_HookWords[kHookWords];
uint8_t g_PortInfoRecords[1088];
uint8_t g_MainUnitInfo[10];
uint8_t g_Entry15Flags684[60];
uint8_t g_Values820[10];
uint8_t g_Values9356[4];
uint8_t g_Value122[1];
uint8_t g_ByteTable90[90];
uint8_t g_Values9212[3];
uint8_t g_Entry15Bytes[15];
uint8_t g_SlotSubUnits[32];
uint8_t g_SlotInfo[128];

// ---------------------------------------------------------------------------------------------
// Area directory
// ---------------------------------------------------------------------------------------------
#define W(table) reinterpret_cast<uint8_t*>(table)

// Start and Size are parallel arrays indexed by entry number, and the number in each trailing
// comment is that position. AreaEntryOf turns a set and index into such a position. Sizes are
// literals, not sizeof, so they must be kept equal to the array definitions by hand. W casts the
// word tables to byte pointers so they can share the uint8_t* column.
const AreaDirectory g_AreaDirectory = {
    {
        g_ValidityMarkers,       // 0
        g_PortRecords,           // 1
        g_Entry48Records,        // 2
        g_SystemValues3,         // 3
        g_PortLinkEntries,       // 4
        g_Area005,               // 5
        g_SystemValues6,         // 6
        g_Entry4Values,          // 7
        g_Area008,               // 8
        g_DigitTables,           // 9
        g_Area010,               // 10
        g_Area011,               // 11
        g_Numbers141,            // 12
        g_DialNumbers142,        // 13
        g_NumberLengthTable,     // 14
        g_NumberPlan,            // 15
        g_Owner7Numbers,         // 16
        g_PortNumbers,           // 17
        g_SystemValues18,        // 18
        g_Area019,               // 19
        g_SystemValues20,        // 20
        g_Area021,               // 21
        g_Area022,               // 22
        g_Area023,               // 23
        g_Area024,               // 24
        g_Area025,               // 25
        g_Area026,               // 26
        g_NumberLists,           // 27
        g_ListClassFirst,        // 28
        g_ListClassSecond,       // 29
        g_Area030,               // 30
        g_Area031,               // 31
        g_Words9315,             // 32
        g_Area033,               // 33
        g_HalfHourPatterns,      // 34
        g_SystemValues35,        // 35
        g_Entry48Texts9284,      // 36
        g_MemberRowMasks,        // 37
        g_MemberTable,           // 38
        g_Entry15PortGrid,       // 39
        g_SystemValues40,        // 40
        g_Entry15Table20,        // 41
        g_Area042,               // 42
        g_Area043,               // 43
        g_Area044,               // 44
        g_Area045,               // 45
        g_Area046,               // 46
        g_Area047,               // 47
        g_Area048,               // 48
        g_Area049,               // 49
        g_Area050,               // 50
        g_Area051,               // 51
        g_PortRecords12B,        // 52
        g_Entry48Params,         // 53
        g_Entry96Records,        // 54
        g_SystemValues55,        // 55
        g_PortList727,           // 56
        g_Entry64Records,        // 57
        g_SystemValues58,        // 58
        g_Area059,               // 59
        g_Area060,               // 60
        g_Entry5Values9203,      // 61
        g_Area062,               // 62
        g_SystemValues63,        // 63
        g_Area064,               // 64
        g_Area065,               // 65
        g_SystemValues66,        // 66
        g_AltMemberTable,        // 67
        g_MemberList24,          // 68
        g_Area069,               // 69
        g_Area070,               // 70
        g_SystemValues71,        // 71
        g_AltValueTable,         // 72
        g_Area073,               // 73
        g_Area074,               // 74
        g_Area075,               // 75
        g_Area076,               // 76
        g_Area077,               // 77
        g_SystemValues78,        // 78
        g_Area079,               // 79
        g_SystemValues80,        // 80
        g_Entry48Links,          // 81
        g_Entry15Table4,         // 82
        g_PortRecords126,        // 83
        g_Entry96Nibbles,        // 84
        g_Entry6Records,         // 85
        g_Numbers162,            // 86
        g_Area087,               // 87
        g_Entry48Table8,         // 88
        g_Numbers165,            // 89
        g_Numbers166,            // 90
        g_Entry4Values9303,      // 91
        g_Area092,               // 92
        g_Numbers103,            // 93
        g_Area094,               // 94
        g_Area095,               // 95
        g_Area096,               // 96
        g_Number351Ports,        // 97
        g_Area098,               // 98
        g_SystemValues99,        // 99
        g_Area100,               // 100
        g_Area101,               // 101
        g_Area102,               // 102
        g_SystemValues103,       // 103
        g_SystemValues104,       // 104
        g_SystemValues105,       // 105
        g_Area106,               // 106
        g_Entry6Values,          // 107
        g_Port104Records,        // 108
        g_Port3ddRecords,        // 109
        g_Entry15Table16,        // 110
        g_Area111,               // 111
        g_Area112,               // 112
        g_Area113,               // 113
        g_SystemValues114,       // 114
        g_Area115,               // 115
        g_Entry80Numbers185,     // 116
        g_Entry48Bits026,        // 117
        g_SystemValues118,       // 118
        g_PortRecords16,         // 119
        g_PortRecords16,         // 120
        g_Entry48Status,         // 121
        g_SystemValues122,       // 122
        g_Area123,               // 123
        g_Area124,               // 124
        g_SystemFlags125,        // 125
        g_Area126,               // 126
        g_PortRecords4B,         // 127
        g_Area128,               // 128
        g_Area129,               // 129
        g_SystemValues130,       // 130
        g_Entry48PairRecords,    // 131
        g_SystemValues132,       // 132
        g_Area133,               // 133
        g_Area134,               // 134
        g_Area135,               // 135
        g_Area136,               // 136
        g_Area137,               // 137
        g_Entry48Flags,          // 138
        g_SystemValues139,       // 139
        g_PortValues364,         // 140
        g_Entry48Bits,           // 141
        g_Area142,               // 142
        g_Area143,               // 143
        g_Area144,               // 144
        g_Area145,               // 145
        g_Area146,               // 146
        g_SystemValues147,       // 147
        g_SystemValues148,       // 148
        g_PortRecords144,        // 149
        g_Entry15Table180,       // 150
        g_Area151,               // 151
        g_Area152,               // 152
        g_Area153,               // 153
        g_PortNumbers726,        // 154
        g_Area155,               // 155
        g_Area156,               // 156
        g_Area157,               // 157
        g_SystemValues158,       // 158
        g_ValidityMarkersB,      // 159
        g_ValidityMarkersB,      // 160
        g_CapacityMode,          // 161
        g_Area162,               // 162
        g_Area163,               // 163
        g_Area164,               // 164
        W(g_NameDirectory),      // 165
        W(g_NameDirectoryHead),  // 166
        g_Area167,               // 167
        g_Area168,               // 168
        g_MultimaKeys,           // 169
        g_SpeedDialArea,         // 170
        g_Area171,               // 171
        W(g_SpeedDialIndex),     // 172
        g_Area173,               // 173
        g_Area174,               // 174
        g_Area175,               // 175
        g_Area176,               // 176
        g_StationKeys,           // 177
        g_Area178,               // 178
        g_SlotValues,            // 179
        g_SlotValues,            // 180
    },
    {
        4,    12896, 960,     48,   8,    4,    168,   16,   32,   40,    120,  80,   256,  512,
        12,   60,    200,     1984, 16,   1984, 40,    8,    4,    8,     124,  4,    128,  3200,
        240,  240,   64,      192,  768,  576,  72,    16,   720,  576,   576,  408,  56,   320,
        4,    4,     16,      24,   24,   4,    4,     20,   4,    192,   2976, 768,  1152, 24,
        8,    1280,  4,       128,  48,   20,   24,    353,  16,   4,     4,    576,  384,  5952,
        96,   8,     576,     2,    1,    1,    192,   4,    12,   4,     492,  192,  64,   31248,
        384,  96,    128,     196,  384,  64,   64,    16,   16,   160,   80,   576,  576,  384,
        16,   4,     12,      1,    1,    1,    1,     1,    3,    24,    1024, 2400, 256,  3968,
        1984, 1984,  36,      4,    640,  6,    1,     3968, 3968, 576,   160,  64,   96,   16,
        4,    992,   32,      28,   272,  384,  4,     14,   20,   992,   248,  96,   192,  8,
        992,  8,     2000,    96,   12,   240,  68,    4,    944,  35712, 2880, 1188, 4,    4960,
        5456, 1980,  16000,   8192, 4624, 4,    4,     1,    3,    8008,  40,   2120, 40,   20,
        1280, 32768, 1113584, 320,  2002, 2,    13824, 48,   60,   54144, 16,   32,   32,
    },
};

// One row per block with its printable name, byte address and sizeof size, so the sizes follow the
// definitions automatically. The row order is the hashing order of ImageDigest, and moving, adding
// or removing a row changes every digest.
const ImageTable g_ImageTables[] = {
    {"g_ValidityMarkers", g_ValidityMarkers, sizeof g_ValidityMarkers},
    {"g_PortRecords", g_PortRecords, sizeof g_PortRecords},
    {"g_Entry48Records", g_Entry48Records, sizeof g_Entry48Records},
    {"g_SystemValues3", g_SystemValues3, sizeof g_SystemValues3},
    {"g_PortLinkEntries", g_PortLinkEntries, sizeof g_PortLinkEntries},
    {"g_Area005", g_Area005, sizeof g_Area005},
    {"g_SystemValues6", g_SystemValues6, sizeof g_SystemValues6},
    {"g_Entry4Values", g_Entry4Values, sizeof g_Entry4Values},
    {"g_Area008", g_Area008, sizeof g_Area008},
    {"g_DigitTables", g_DigitTables, sizeof g_DigitTables},
    {"g_Area010", g_Area010, sizeof g_Area010},
    {"g_Area011", g_Area011, sizeof g_Area011},
    {"g_Numbers141", g_Numbers141, sizeof g_Numbers141},
    {"g_DialNumbers142", g_DialNumbers142, sizeof g_DialNumbers142},
    {"g_NumberLengthTable", g_NumberLengthTable, sizeof g_NumberLengthTable},
    {"g_NumberPlan", g_NumberPlan, sizeof g_NumberPlan},
    {"g_Owner7Numbers", g_Owner7Numbers, sizeof g_Owner7Numbers},
    {"g_PortNumbers", g_PortNumbers, sizeof g_PortNumbers},
    {"g_SystemValues18", g_SystemValues18, sizeof g_SystemValues18},
    {"g_Area019", g_Area019, sizeof g_Area019},
    {"g_SystemValues20", g_SystemValues20, sizeof g_SystemValues20},
    {"g_Area021", g_Area021, sizeof g_Area021},
    {"g_Area022", g_Area022, sizeof g_Area022},
    {"g_Area023", g_Area023, sizeof g_Area023},
    {"g_Area024", g_Area024, sizeof g_Area024},
    {"g_Area025", g_Area025, sizeof g_Area025},
    {"g_Area026", g_Area026, sizeof g_Area026},
    {"g_NumberLists", g_NumberLists, sizeof g_NumberLists},
    {"g_ListClassFirst", g_ListClassFirst, sizeof g_ListClassFirst},
    {"g_ListClassSecond", g_ListClassSecond, sizeof g_ListClassSecond},
    {"g_Area030", g_Area030, sizeof g_Area030},
    {"g_Area031", g_Area031, sizeof g_Area031},
    {"g_Words9315", g_Words9315, sizeof g_Words9315},
    {"g_Area033", g_Area033, sizeof g_Area033},
    {"g_HalfHourPatterns", g_HalfHourPatterns, sizeof g_HalfHourPatterns},
    {"g_SystemValues35", g_SystemValues35, sizeof g_SystemValues35},
    {"g_Entry48Texts9284", g_Entry48Texts9284, sizeof g_Entry48Texts9284},
    {"g_MemberRowMasks", g_MemberRowMasks, sizeof g_MemberRowMasks},
    {"g_MemberTable", g_MemberTable, sizeof g_MemberTable},
    {"g_Entry15PortGrid", g_Entry15PortGrid, sizeof g_Entry15PortGrid},
    {"g_SystemValues40", g_SystemValues40, sizeof g_SystemValues40},
    {"g_Entry15Table20", g_Entry15Table20, sizeof g_Entry15Table20},
    {"g_Area042", g_Area042, sizeof g_Area042},
    {"g_Area043", g_Area043, sizeof g_Area043},
    {"g_Area044", g_Area044, sizeof g_Area044},
    {"g_Area045", g_Area045, sizeof g_Area045},
    {"g_Area046", g_Area046, sizeof g_Area046},
    {"g_Area047", g_Area047, sizeof g_Area047},
    {"g_Area048", g_Area048, sizeof g_Area048},
    {"g_Area049", g_Area049, sizeof g_Area049},
    {"g_Area050", g_Area050, sizeof g_Area050},
    {"g_Area051", g_Area051, sizeof g_Area051},
    {"g_PortRecords12B", g_PortRecords12B, sizeof g_PortRecords12B},
    {"g_Entry48Params", g_Entry48Params, sizeof g_Entry48Params},
    {"g_Entry96Records", g_Entry96Records, sizeof g_Entry96Records},
    {"g_SystemValues55", g_SystemValues55, sizeof g_SystemValues55},
    {"g_PortList727", g_PortList727, sizeof g_PortList727},
    {"g_Entry64Records", g_Entry64Records, sizeof g_Entry64Records},
    {"g_SystemValues58", g_SystemValues58, sizeof g_SystemValues58},
    {"g_Area059", g_Area059, sizeof g_Area059},
    {"g_Area060", g_Area060, sizeof g_Area060},
    {"g_Entry5Values9203", g_Entry5Values9203, sizeof g_Entry5Values9203},
    {"g_Area062", g_Area062, sizeof g_Area062},
    {"g_SystemValues63", g_SystemValues63, sizeof g_SystemValues63},
    {"g_Area064", g_Area064, sizeof g_Area064},
    {"g_Area065", g_Area065, sizeof g_Area065},
    {"g_SystemValues66", g_SystemValues66, sizeof g_SystemValues66},
    {"g_AltMemberTable", g_AltMemberTable, sizeof g_AltMemberTable},
    {"g_MemberList24", g_MemberList24, sizeof g_MemberList24},
    {"g_Area069", g_Area069, sizeof g_Area069},
    {"g_Area070", g_Area070, sizeof g_Area070},
    {"g_SystemValues71", g_SystemValues71, sizeof g_SystemValues71},
    {"g_AltValueTable", g_AltValueTable, sizeof g_AltValueTable},
    {"g_Area073", g_Area073, sizeof g_Area073},
    {"g_Area074", g_Area074, sizeof g_Area074},
    {"g_Area075", g_Area075, sizeof g_Area075},
    {"g_Area076", g_Area076, sizeof g_Area076},
    {"g_Area077", g_Area077, sizeof g_Area077},
    {"g_SystemValues78", g_SystemValues78, sizeof g_SystemValues78},
    {"g_Area079", g_Area079, sizeof g_Area079},
    {"g_SystemValues80", g_SystemValues80, sizeof g_SystemValues80},
    {"g_Entry48Links", g_Entry48Links, sizeof g_Entry48Links},
    {"g_Entry15Table4", g_Entry15Table4, sizeof g_Entry15Table4},
    {"g_PortRecords126", g_PortRecords126, sizeof g_PortRecords126},
    {"g_Entry96Nibbles", g_Entry96Nibbles, sizeof g_Entry96Nibbles},
    {"g_Entry6Records", g_Entry6Records, sizeof g_Entry6Records},
    {"g_Numbers162", g_Numbers162, sizeof g_Numbers162},
    {"g_Area087", g_Area087, sizeof g_Area087},
    {"g_Entry48Table8", g_Entry48Table8, sizeof g_Entry48Table8},
    {"g_Numbers165", g_Numbers165, sizeof g_Numbers165},
    {"g_Numbers166", g_Numbers166, sizeof g_Numbers166},
    {"g_Entry4Values9303", g_Entry4Values9303, sizeof g_Entry4Values9303},
    {"g_Area092", g_Area092, sizeof g_Area092},
    {"g_Numbers103", g_Numbers103, sizeof g_Numbers103},
    {"g_Area094", g_Area094, sizeof g_Area094},
    {"g_Area095", g_Area095, sizeof g_Area095},
    {"g_Area096", g_Area096, sizeof g_Area096},
    {"g_Number351Ports", g_Number351Ports, sizeof g_Number351Ports},
    {"g_Area098", g_Area098, sizeof g_Area098},
    {"g_SystemValues99", g_SystemValues99, sizeof g_SystemValues99},
    {"g_Area100", g_Area100, sizeof g_Area100},
    {"g_Area101", g_Area101, sizeof g_Area101},
    {"g_Area102", g_Area102, sizeof g_Area102},
    {"g_SystemValues103", g_SystemValues103, sizeof g_SystemValues103},
    {"g_SystemValues104", g_SystemValues104, sizeof g_SystemValues104},
    {"g_SystemValues105", g_SystemValues105, sizeof g_SystemValues105},
    {"g_Area106", g_Area106, sizeof g_Area106},
    {"g_Entry6Values", g_Entry6Values, sizeof g_Entry6Values},
    {"g_Port104Records", g_Port104Records, sizeof g_Port104Records},
    {"g_Port3ddRecords", g_Port3ddRecords, sizeof g_Port3ddRecords},
    {"g_Entry15Table16", g_Entry15Table16, sizeof g_Entry15Table16},
    {"g_Area111", g_Area111, sizeof g_Area111},
    {"g_Area112", g_Area112, sizeof g_Area112},
    {"g_Area113", g_Area113, sizeof g_Area113},
    {"g_SystemValues114", g_SystemValues114, sizeof g_SystemValues114},
    {"g_Area115", g_Area115, sizeof g_Area115},
    {"g_Entry80Numbers185", g_Entry80Numbers185, sizeof g_Entry80Numbers185},
    {"g_Entry48Bits026", g_Entry48Bits026, sizeof g_Entry48Bits026},
    {"g_SystemValues118", g_SystemValues118, sizeof g_SystemValues118},
    {"g_PortRecords16", g_PortRecords16, sizeof g_PortRecords16},
    {"g_Entry48Status", g_Entry48Status, sizeof g_Entry48Status},
    {"g_SystemValues122", g_SystemValues122, sizeof g_SystemValues122},
    {"g_Area123", g_Area123, sizeof g_Area123},
    {"g_Area124", g_Area124, sizeof g_Area124},
    {"g_SystemFlags125", g_SystemFlags125, sizeof g_SystemFlags125},
    {"g_Area126", g_Area126, sizeof g_Area126},
    {"g_PortRecords4B", g_PortRecords4B, sizeof g_PortRecords4B},
    {"g_Area128", g_Area128, sizeof g_Area128},
    {"g_Area129", g_Area129, sizeof g_Area129},
    {"g_SystemValues130", g_SystemValues130, sizeof g_SystemValues130},
    {"g_Entry48PairRecords", g_Entry48PairRecords, sizeof g_Entry48PairRecords},
    {"g_SystemValues132", g_SystemValues132, sizeof g_SystemValues132},
    {"g_Area133", g_Area133, sizeof g_Area133},
    {"g_Area134", g_Area134, sizeof g_Area134},
    {"g_Area135", g_Area135, sizeof g_Area135},
    {"g_Area136", g_Area136, sizeof g_Area136},
    {"g_Area137", g_Area137, sizeof g_Area137},
    {"g_Entry48Flags", g_Entry48Flags, sizeof g_Entry48Flags},
    {"g_SystemValues139", g_SystemValues139, sizeof g_SystemValues139},
    {"g_PortValues364", g_PortValues364, sizeof g_PortValues364},
    {"g_Entry48Bits", g_Entry48Bits, sizeof g_Entry48Bits},
    {"g_Area142", g_Area142, sizeof g_Area142},
    {"g_Area143", g_Area143, sizeof g_Area143},
    {"g_Area144", g_Area144, sizeof g_Area144},
    {"g_Area145", g_Area145, sizeof g_Area145},
    {"g_Area146", g_Area146, sizeof g_Area146},
    {"g_SystemValues147", g_SystemValues147, sizeof g_SystemValues147},
    {"g_SystemValues148", g_SystemValues148, sizeof g_SystemValues148},
    {"g_PortRecords144", g_PortRecords144, sizeof g_PortRecords144},
    {"g_Entry15Table180", g_Entry15Table180, sizeof g_Entry15Table180},
    {"g_Area151", g_Area151, sizeof g_Area151},
    {"g_Area152", g_Area152, sizeof g_Area152},
    {"g_PortNumbers726", g_PortNumbers726, sizeof g_PortNumbers726},
    {"g_Area155", g_Area155, sizeof g_Area155},
    {"g_Area156", g_Area156, sizeof g_Area156},
    {"g_Area157", g_Area157, sizeof g_Area157},
    {"g_SystemValues158", g_SystemValues158, sizeof g_SystemValues158},
    {"g_ValidityMarkersB", g_ValidityMarkersB, sizeof g_ValidityMarkersB},
    {"g_CapacityMode", g_CapacityMode, sizeof g_CapacityMode},
    {"g_Area162", g_Area162, sizeof g_Area162},
    {"g_Area163", g_Area163, sizeof g_Area163},
    {"g_Area164", g_Area164, sizeof g_Area164},
    {"g_NameDirectory", W(g_NameDirectory), sizeof g_NameDirectory},
    {"g_NameDirectoryHead", W(g_NameDirectoryHead), sizeof g_NameDirectoryHead},
    {"g_Area167", g_Area167, sizeof g_Area167},
    {"g_Area168", g_Area168, sizeof g_Area168},
    {"g_MultimaKeys", g_MultimaKeys, sizeof g_MultimaKeys},
    {"g_SpeedDialArea", g_SpeedDialArea, sizeof g_SpeedDialArea},
    {"g_Area171", g_Area171, sizeof g_Area171},
    {"g_SpeedDialIndex", W(g_SpeedDialIndex), sizeof g_SpeedDialIndex},
    {"g_Area173", g_Area173, sizeof g_Area173},
    {"g_Area174", g_Area174, sizeof g_Area174},
    {"g_Area175", g_Area175, sizeof g_Area175},
    {"g_Area176", g_Area176, sizeof g_Area176},
    {"g_StationKeys", g_StationKeys, sizeof g_StationKeys},
    {"g_Area178", g_Area178, sizeof g_Area178},
    {"g_SlotValues", g_SlotValues, sizeof g_SlotValues},
    {"g_ExtensionNames", g_ExtensionNames, sizeof g_ExtensionNames},
    {"g_NumberDirectory", W(g_NumberDirectory), sizeof g_NumberDirectory},
    {"g_NumberDirectoryHead", W(g_NumberDirectoryHead), sizeof g_NumberDirectoryHead},
    {"g_SpeedDialPackedNumbers", g_SpeedDialPackedNumbers, sizeof g_SpeedDialPackedNumbers},
    {"g_NameIndexRecords", g_NameIndexRecords, sizeof g_NameIndexRecords},
    {"g_NameIndexLinks", W(g_NameIndexLinks), sizeof g_NameIndexLinks},
    {"g_NameKindBuckets", W(g_NameKindBuckets), sizeof g_NameKindBuckets},
    {"g_NameSubkindBuckets", W(g_NameSubkindBuckets), sizeof g_NameSubkindBuckets},
    {"g_NameKindHeads", W(g_NameKindHeads), sizeof g_NameKindHeads},
    {"g_NameIndexWork", g_NameIndexWork, sizeof g_NameIndexWork},
    {"g_NameGroupLists", W(g_NameGroupLists), sizeof g_NameGroupLists},
    {"g_NameIndexTotal", W(&g_NameIndexTotal), sizeof g_NameIndexTotal},
    {"g_PortIpTable", g_PortIpTable, sizeof g_PortIpTable},
    {"g_LanAddresses", g_LanAddresses, sizeof g_LanAddresses},
    {"g_ScheduleTable", g_ScheduleTable, sizeof g_ScheduleTable},
    {"g_PrefixTable", g_PrefixTable, sizeof g_PrefixTable},
    {"g_Entry48Extra", g_Entry48Extra, sizeof g_Entry48Extra},
    {"g_Entry48Marks", g_Entry48Marks, sizeof g_Entry48Marks},
    {"g_LanAddressesB", g_LanAddressesB, sizeof g_LanAddressesB},
    {"g_LanFixedPort", g_LanFixedPort, sizeof g_LanFixedPort},
    {"g_Address9405", g_Address9405, sizeof g_Address9405},
    {"g_Port9404", g_Port9404, sizeof g_Port9404},
    {"g_Address9406", g_Address9406, sizeof g_Address9406},
    {"g_Port9409", g_Port9409, sizeof g_Port9409},
    {"g_Address9414", g_Address9414, sizeof g_Address9414},
    {"g_Port9415", g_Port9415, sizeof g_Port9415},
    {"g_AddressPortEntries", g_AddressPortEntries, sizeof g_AddressPortEntries},
    {"g_ItemAddressTable", g_ItemAddressTable, sizeof g_ItemAddressTable},
    {"g_Port9402", g_Port9402, sizeof g_Port9402},
    {"g_Port9423", g_Port9423, sizeof g_Port9423},
    {"g_Address9430", g_Address9430, sizeof g_Address9430},
    {"g_Port9431", g_Port9431, sizeof g_Port9431},
    {"g_Port9432", g_Port9432, sizeof g_Port9432},
    {"g_Address9433", g_Address9433, sizeof g_Address9433},
    {"g_Value9433", g_Value9433, sizeof g_Value9433},
    {"g_Address9435", g_Address9435, sizeof g_Address9435},
    {"g_Address9437", g_Address9437, sizeof g_Address9437},
    {"g_Code860Items", g_Code860Items, sizeof g_Code860Items},
    {"g_MemberList24Copy", g_MemberList24Copy, sizeof g_MemberList24Copy},
    {"g_Entry15PortWords", g_Entry15PortWords, sizeof g_Entry15PortWords},
    {"g_Entry8Records", g_Entry8Records, sizeof g_Entry8Records},
    {"g_NumberPlanTail", g_NumberPlanTail, sizeof g_NumberPlanTail},
    {"g_PortLanMode", g_PortLanMode, sizeof g_PortLanMode},
    {"g_Owner8Numbers", g_Owner8Numbers, sizeof g_Owner8Numbers},
    {"g_Owner161Number", g_Owner161Number, sizeof g_Owner161Number},
    {"g_PortNumberRecords", g_PortNumberRecords, sizeof g_PortNumberRecords},
    {"g_LooseValuesA", g_LooseValuesA, sizeof g_LooseValuesA},
    {"g_LooseValuesB", g_LooseValuesB, sizeof g_LooseValuesB},
    {"g_LooseValuesC", g_LooseValuesC, sizeof g_LooseValuesC},
    {"g_LooseValuesD", g_LooseValuesD, sizeof g_LooseValuesD},
    {"g_Flags9403", g_Flags9403, sizeof g_Flags9403},
    {"g_Value9411", g_Value9411, sizeof g_Value9411},
    {"g_Value9429", g_Value9429, sizeof g_Value9429},
    {"g_Value9439", g_Value9439, sizeof g_Value9439},
    {"g_NumberPairs361", g_NumberPairs361, sizeof g_NumberPairs361},
    {"g_Value608", g_Value608, sizeof g_Value608},
    {"g_Entry15Values603", g_Entry15Values603, sizeof g_Entry15Values603},
    {"g_Entry15Values604", g_Entry15Values604, sizeof g_Entry15Values604},
    {"g_Entry15Values688", g_Entry15Values688, sizeof g_Entry15Values688},
    {"g_EntryBits433", g_EntryBits433, sizeof g_EntryBits433},
    {"g_Entry9Nibbles749", g_Entry9Nibbles749, sizeof g_Entry9Nibbles749},
    {"g_PairSlots104", g_PairSlots104, sizeof g_PairSlots104},
    {"g_Entry15Values438", g_Entry15Values438, sizeof g_Entry15Values438},
    {"g_Entry15Values443", g_Entry15Values443, sizeof g_Entry15Values443},
    {"g_Port104Marks", g_Port104Marks, sizeof g_Port104Marks},
    {"g_Port3ddValues742", g_Port3ddValues742, sizeof g_Port3ddValues742},
    {"g_Entry15Table24", g_Entry15Table24, sizeof g_Entry15Table24},
    {"g_Entry48Lists", g_Entry48Lists, sizeof g_Entry48Lists},
    {"g_Value9434", g_Value9434, sizeof g_Value9434},
    {"g_Value835", g_Value835, sizeof g_Value835},
    {"g_Entry15Ports370", g_Entry15Ports370, sizeof g_Entry15Ports370},
    {"g_Range9146", g_Range9146, sizeof g_Range9146},
    {"g_Range9170", g_Range9170, sizeof g_Range9170},
    {"g_Values9328", g_Values9328, sizeof g_Values9328},
    {"g_Port104Values836", g_Port104Values836, sizeof g_Port104Values836},
    {"g_PortRecords8", g_PortRecords8, sizeof g_PortRecords8},
    {"g_Entry96Values368", g_Entry96Values368, sizeof g_Entry96Values368},
    {"g_Values9536", g_Values9536, sizeof g_Values9536},
    {"g_Values146", g_Values146, sizeof g_Values146},
    {"g_PortRecords12A", g_PortRecords12A, sizeof g_PortRecords12A},
    {"g_Entry15TerminalWords", g_Entry15TerminalWords, sizeof g_Entry15TerminalWords},
    {"g_Entry15Values120", g_Entry15Values120, sizeof g_Entry15Values120},
    {"g_Flags9175", g_Flags9175, sizeof g_Flags9175},
    {"g_Value036", g_Value036, sizeof g_Value036},
    {"g_PortRecords4", g_PortRecords4, sizeof g_PortRecords4},
    {"g_PairNumbers356", g_PairNumbers356, sizeof g_PairNumbers356},
    {"g_TerminalSlotMap", g_TerminalSlotMap, sizeof g_TerminalSlotMap},
    {"g_Entry32Records", g_Entry32Records, sizeof g_Entry32Records},
    {"g_CardFlags", g_CardFlags, sizeof g_CardFlags},
    {"g_PortRecords4C", g_PortRecords4C, sizeof g_PortRecords4C},
    {"g_Entry15WorkModes", g_Entry15WorkModes, sizeof g_Entry15WorkModes},
    {"g_PortWorkModes", g_PortWorkModes, sizeof g_PortWorkModes},
    {"g_EntryTerminalMap", g_EntryTerminalMap, sizeof g_EntryTerminalMap},
    {"g_ChangeBits", g_ChangeBits, sizeof g_ChangeBits},
    {"g_Entries422", g_Entries422, sizeof g_Entries422},
    {"g_Numbers422", g_Numbers422, sizeof g_Numbers422},
    {"g_Numbers9210", g_Numbers9210, sizeof g_Numbers9210},
    {"g_Dates824", g_Dates824, sizeof g_Dates824},
    {"g_Number034", g_Number034, sizeof g_Number034},
    {"g_Number086", g_Number086, sizeof g_Number086},
    {"g_Value9438", g_Value9438, sizeof g_Value9438},
    {"g_Values9504", g_Values9504, sizeof g_Values9504},
    {"g_PortList328", g_PortList328, sizeof g_PortList328},
    {"g_PortList825", g_PortList825, sizeof g_PortList825},
    {"g_PortGroupValues743", g_PortGroupValues743, sizeof g_PortGroupValues743},
    {"g_DialNumbers9308", g_DialNumbers9308, sizeof g_DialNumbers9308},
    {"g_DialNumbers089", g_DialNumbers089, sizeof g_DialNumbers089},
    {"g_DialNumbers423", g_DialNumbers423, sizeof g_DialNumbers423},
    {"g_DialNumbers371", g_DialNumbers371, sizeof g_DialNumbers371},
    {"g_DialNumbers9329", g_DialNumbers9329, sizeof g_DialNumbers9329},
    {"g_Value9214", g_Value9214, sizeof g_Value9214},
    {"g_MainUnitText", g_MainUnitText, sizeof g_MainUnitText},
    {"g_Entry15Values9160", g_Entry15Values9160, sizeof g_Entry15Values9160},
    {"g_PortValues9160", g_PortValues9160, sizeof g_PortValues9160},
    {"g_Flags9163", g_Flags9163, sizeof g_Flags9163},
    {"g_Entry15Modes9167", g_Entry15Modes9167, sizeof g_Entry15Modes9167},
    {"g_PortModes9167", g_PortModes9167, sizeof g_PortModes9167},
    {"g_Port3ddValues9424", g_Port3ddValues9424, sizeof g_Port3ddValues9424},
    {"g_StationCopySources", g_StationCopySources, sizeof g_StationCopySources},
    {"g_Numbers351", g_Numbers351, sizeof g_Numbers351},
    {"g_PortValues009", g_PortValues009, sizeof g_PortValues009},
    {"g_PortMarks009", g_PortMarks009, sizeof g_PortMarks009},
    {"g_Entry48Values160", g_Entry48Values160, sizeof g_Entry48Values160},
    {"g_Entry32Numbers161", g_Entry32Numbers161, sizeof g_Entry32Numbers161},
    {"g_Entry15Records", g_Entry15Records, sizeof g_Entry15Records},
    {"g_NumberRange9540", g_NumberRange9540, sizeof g_NumberRange9540},
    {"g_HookWords", W(g_HookWords), sizeof g_HookWords},
    {"g_PortInfoRecords", g_PortInfoRecords, sizeof g_PortInfoRecords},
    {"g_MainUnitInfo", g_MainUnitInfo, sizeof g_MainUnitInfo},
    {"g_Entry15Flags684", g_Entry15Flags684, sizeof g_Entry15Flags684},
    {"g_Values820", g_Values820, sizeof g_Values820},
    {"g_Values9356", g_Values9356, sizeof g_Values9356},
    {"g_Value122", g_Value122, sizeof g_Value122},
    {"g_ByteTable90", g_ByteTable90, sizeof g_ByteTable90},
    {"g_Values9212", g_Values9212, sizeof g_Values9212},
    {"g_Entry15Bytes", g_Entry15Bytes, sizeof g_Entry15Bytes},
    {"g_SlotSubUnits", g_SlotSubUnits, sizeof g_SlotSubUnits},
    {"g_SlotInfo", g_SlotInfo, sizeof g_SlotInfo},
};
// Derived from the array itself, so adding or removing a row needs no other edit.
const unsigned g_ImageTableCount = sizeof g_ImageTables / sizeof g_ImageTables[0];

#undef W

// ---------------------------------------------------------------------------------------------
// Directory operations
// ---------------------------------------------------------------------------------------------
int AreaEntryOf(unsigned set, unsigned index) {
    // Rejects a set past kAreaSets and an index at or beyond that set's count, so callers can pass
    // unchecked numbers and test for -1.
    if (set >= kAreaSets || index >= kAreaSetCount[set]) return -1;
    // A set is a run of consecutive directory entries: index 0 maps to kAreaSetFirst[set], and
    // index 2 to two entries later.
    return kAreaSetFirst[set] + static_cast<int>(index);
}

uint8_t* GetAreaStart(unsigned set, unsigned index, uint32_t* size) {
    // A failed lookup still writes 0 to *size when a size pointer was given, so a caller that
    // ignores the null result copies nothing.
    const int entry = AreaEntryOf(set, index);
    if (entry < 0) {
        if (size) *size = 0;
        return nullptr;
    }
    // The size comes from the hand-written Size literal, not from sizeof, so it is only as
    // accurate as that entry.
    if (size) *size = g_AreaDirectory.Size[entry];
    return g_AreaDirectory.Start[entry];
}

void ClearImageAreas(uint8_t set) {
    // Only sets 0, 1 and 2 can be cleared; any higher number returns with nothing changed.
    if (set > 2) return;
    // Walks every entry of the set, from kAreaSetFirst[set] up to but not including
    // kAreaSetFirst[set] + kAreaSetCount[set].
    for (unsigned e = kAreaSetFirst[set]; e < kAreaSetFirst[set] + kAreaSetCount[set]; ++e) {
        // Aliased entries such as 119 and 120 may both fall in a set; their shared storage is then
        // zeroed twice, which leaves the same result.
        std::memset(g_AreaDirectory.Start[e], 0, g_AreaDirectory.Size[e]);
    }
}

// Both directories are emptied whole: clearing only part of the links would leave rows linked
// to a list whose head is gone.
void ClearWorkTables() {
    // Only these five arrays are emptied. The name index records, link tables and g_NameIndexTotal
    // are reset by ClearSpeedDialNameIndex and ClearWorkAreas instead.
    std::memset(g_NameDirectory, 0, sizeof g_NameDirectory);
    std::memset(g_NameDirectoryHead, 0, sizeof g_NameDirectoryHead);
    std::memset(g_Area167, 0, sizeof g_Area167);
    std::memset(g_NumberDirectory, 0, sizeof g_NumberDirectory);
    std::memset(g_NumberDirectoryHead, 0, sizeof g_NumberDirectoryHead);
}

// Zeroes the link, bucket, head, work and group tables of the name index. g_NameIndexRecords and
// g_NameIndexTotal keep their values, so records stay in place while every structure over them is
// emptied.
void ClearSpeedDialNameIndex() {
    std::memset(g_NameIndexLinks, 0, sizeof g_NameIndexLinks);
    std::memset(g_NameKindBuckets, 0, sizeof g_NameKindBuckets);
    std::memset(g_NameSubkindBuckets, 0, sizeof g_NameSubkindBuckets);
    std::memset(g_NameKindHeads, 0, sizeof g_NameKindHeads);
    std::memset(g_NameIndexWork, 0, sizeof g_NameIndexWork);
    std::memset(g_NameGroupLists, 0, sizeof g_NameGroupLists);
}

// The argument is ignored. The function resets the whole name index: records, derived tables, the
// total and g_Area142.
void ClearWorkAreas(uint8_t) {
    // The records must be zeroed before the loop below marks them; in the reverse order the memset
    // would wipe the byte 52 marks.
    std::memset(g_NameIndexRecords, 0, sizeof g_NameIndexRecords);
    ClearSpeedDialNameIndex();
    g_NameIndexTotal = 0;
    // Leaves every record all zero except byte 52, which is 1. IsNameIndexEntryEmpty looks only at
    // bytes 0, 12 and 32, so these freshly cleared records still count as empty. The loop requires
    // kNameIndexRecords * kNameIndexRecordSize to fit in the 560000-byte array.
    for (unsigned n = 0; n < kNameIndexRecords; ++n) g_NameIndexRecords[n * kNameIndexRecordSize + 52] = 1;
    std::memset(g_Area142, 0, sizeof g_Area142);
}

// Accepts a set number and does nothing; neither state nor its argument is touched.
void InitWorkAreasHook(uint8_t) {}

// ---------------------------------------------------------------------------------------------
// Record queries
// ---------------------------------------------------------------------------------------------
uint8_t GetPortKindBits(uint8_t port) {
    const uint8_t* r = PortRecord(port);
    // Returns bits 2 and 3 of byte 16 as a value 0 to 3; for example 0x2C shifts to 0x0B and masks
    // to 3. A missing record also yields 0, so callers cannot tell it from a real 0.
    return r ? static_cast<uint8_t>((r[16] >> 2) & 0x03) : 0;
}

uint8_t GetPortMemberRow(uint8_t port) {
    const uint8_t* r = PortRecord(port);
    // The low six bits of byte 2 give a row from 0 to 63. A missing record yields 0 as well, which
    // is also a valid row.
    return r ? static_cast<uint8_t>(r[2] & 0x3F) : 0;
}

// Returns 0 when the key is unused or the port or key is out of range. Otherwise it returns 1 to 5
// to name the first table in the order below that claims the key in the port's member row.
uint8_t GetPortKeyUsage(uint8_t port, uint8_t key) {
    const unsigned row = GetPortMemberRow(port);
    // The PortRecord test is needed because GetPortMemberRow returns row 0 for an unknown port,
    // and that row's data would otherwise be reported. Key 0 and keys past kMemberRowSize are
    // rejected because keys count from 1.
    if (key < 1 || key > kMemberRowSize || row >= kMemberRows || !PortRecord(port)) return 0;
    // Keys are 1-based, so key 1 of row 2 lands on cell 2 * kMemberRowSize, the row's first
    // column.
    const unsigned cell = row * kMemberRowSize + key - 1;
    // The three cell tables are tried in a fixed order, so a key set in more than one reports the
    // earliest: g_MemberTable wins over g_AltValueTable, and that over g_AltMemberTable.
    if (g_MemberTable[cell] != 0) return 1;
    if (g_AltValueTable[cell] != 0) return 2;
    if (g_AltMemberTable[cell] != 0) return 3;
    // The two lists are scanned position by position together. A key at position 1 of the copy
    // returns 5 before a match at position 3 of g_MemberList24 is reached; only at the same
    // position does 4 win.
    for (unsigned i = 0; i < kMemberList24RowSize; ++i) {
        if (g_MemberList24[row * kMemberList24RowSize + i] == key) return 4;
        if (g_MemberList24Copy[row * kMemberList24RowSize + i] == key) return 5;
    }
    return 0;
}

// Copies min(count, limit) bytes forward one at a time and returns how many were copied. A zero
// count or zero limit copies nothing and returns 0.
uint8_t CopyCountedBytes(uint8_t* destination, const uint8_t* source, uint8_t count, uint8_t limit) {
    uint8_t copied = 0;
    // For example, count 9 with limit 6 stops after 6 bytes and returns 6, so a stored count
    // larger than the field cannot run past it.
    while (count != 0 && limit != 0) {
        *destination++ = *source++;
        --count;
        --limit;
        ++copied;
    }
    return copied;
}

// g_MainUnitInfo: byte 0 the count of the 2-byte field at 1-2, byte 3 the count of the 6-byte
// field at 4-9.
uint8_t CopyMainUnitInfo6(uint8_t* buffer) {
    // The buffer needs room for 6 bytes. A stored count of 3 copies bytes 4 to 6 and returns 3,
    // and a count of 9 is clipped to 6.
    return CopyCountedBytes(buffer, g_MainUnitInfo + 4, g_MainUnitInfo[3], 6);
}
uint8_t CopyMainUnitInfo2(uint8_t* buffer) {
    // The buffer needs room for 2 bytes. A stored count of 0 copies nothing and returns 0, and any
    // count above 2 is clipped to 2.
    return CopyCountedBytes(buffer, g_MainUnitInfo + 1, g_MainUnitInfo[0], 2);
}

// Looks up the record through RecordAt0 with the table's record count and size. The callers below
// treat a null result as no record.
uint8_t* NameIndexRecord(uint16_t entry) {
    return RecordAt0(g_NameIndexRecords, kNameIndexRecords, kNameIndexRecordSize, entry);
}

uint8_t GetNameIndexKind(uint16_t entry) {
    const uint8_t* r = NameIndexRecord(entry);
    // The kind is the high nibble of byte 53, so 0x53 gives 5. Records reset by ClearWorkAreas and
    // missing records both give 0.
    return r ? static_cast<uint8_t>(r[53] >> 4) : 0;
}

// The first argument is ignored. An entry with no record counts as empty, so out-of-range numbers
// read as free.
bool IsNameIndexEntryEmpty(uint8_t, uint16_t entry) {
    const uint8_t* r = NameIndexRecord(entry);
    // Only bytes 0, 12 and 32 are tested; the byte 52 mark and the kind nibble in byte 53 do not
    // affect the answer.
    return !r || (r[0] == 0 && r[12] == 0 && r[32] == 0);
}

uint8_t* GetNameIndexEntry(uint16_t entry) {
    uint8_t* r = NameIndexRecord(entry);
    // The pointer addresses the name field kNameIndexNameOffset bytes into the global record, so
    // writes through it change the image directly. It stays valid for the program's lifetime.
    return r ? r + kNameIndexNameOffset : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Image digest
// ---------------------------------------------------------------------------------------------
uint64_t ImageDigest() {
    // 64-bit FNV-1a over the image, started from the standard offset basis.
    uint64_t h = 0xCBF29CE484222325ull;
    // Tables are hashed in g_ImageTables order and byte by byte. Two images with equal contents
    // give the same digest only when the table list and its order are the same.
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        const uint8_t* p = g_ImageTables[t].Start;
        for (uint32_t i = 0; i < g_ImageTables[t].Size; ++i) {
            // Each byte is XORed in before the multiply by the FNV prime, the FNV-1a order.
            // Swapping the two steps would give a different hash for every input.
            h ^= p[i];
            h *= 0x100000001B3ull;
        }
    }
    // The word tables are hashed through their byte view, so the digest depends on host byte order
    // as well as on the values stored.
    return h;
}
