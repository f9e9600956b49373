// Handler pairs of slots 180-189.
#include "engine/image.h"
#include "handlers/action_steps.h"
#include "handlers/handler_common.h"

namespace {

// n digits from a column of the line.
bool AreLineDigits(const TerminalWork* r, unsigned col, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const char c = LineCharAt(r, col + i);
        if (c < '0' || c > '9') return false;
    }
    return true;
}
// A terminal parser that refuses a field that is not three digits.
template <TerminalParser Parse>
uint8_t ParseTerminalDigits(const TerminalWork* r, uint8_t col) {
    return AreLineDigits(r, col, 3) ? Parse(r, col) : kTerminalRefused;
}

// Ports of the per-port lists: "-" at 11 is the single form (port at 4, item at 9, value at 12),
// otherwise a range (ports at 4 and 8, item at 12, value at 15).
struct PortItemKeys {
    uint8_t First;
    uint8_t Last;
    uint8_t ItemColumn;
    bool Single() const { return ItemColumn == 9; }
};
bool ParsePortItemKeys(const TerminalWork* r, TerminalParser parse, PortItemKeys* out) {
    const bool single = FieldChar(r, 11) == '-';
    const uint8_t first = ParseTerminalAt(r, 4, parse);
    const uint8_t last = single ? first : ParseTerminalAt(r, 8, parse);
    if (first == 0 || first == kTerminalRefused || last == kTerminalRefused || last < first) return false;
    *out = {first, last, static_cast<uint8_t>(single ? 9 : 12)};
    return true;
}

// ---- Slot 182: code 305, a list of ten references per port ----------------------------------------

constexpr unsigned kPortRecords126Size = 126;
constexpr uint8_t kListFirstByte = 13;  // position 1
constexpr uint8_t kListPositions = 10;

uint8_t* PortList305(uint8_t port) {
    uint8_t* rec = Record1<kPortRecords126Size>(g_PortRecords126, port);
    return rec == nullptr ? nullptr : rec + kListFirstByte;
}

// Position 01-10 takes the value; position 00 with value 00 empties the whole list.
uint8_t SetPortRef96List(TerminalWork* r) {
    PortItemKeys k{};
    if (!ParsePortItemKeys(r, ParseTerminalDigits<ParseTerminalNumber108>, &k)) return kRefused;
    const uint32_t position = ParseWideAt(r, k.ItemColumn, 2, 0, kListPositions);
    const uint32_t value = ParseWideAt(r, static_cast<uint8_t>(k.ItemColumn + 3), 2, 0, 96);
    if (position == kWideRefused || value == kWideRefused || (position == 0 && value != 0)) return kRefused;
    for (unsigned t = k.First; t <= k.Last; ++t) {
        uint8_t* list = PortList305(ToImageOrder(static_cast<uint8_t>(t)));
        if (list == nullptr) continue;
        const unsigned from = position == 0 ? 0 : position - 1;
        const unsigned to = position == 0 ? kListPositions : position;
        for (unsigned i = from; i < to; ++i) {
            list[i] = static_cast<uint8_t>(value);
            if (list[i] != value) return kReadBackDiffers;
        }
    }
    return kStored;
}

uint8_t ReadPortRef96List(TerminalWork* r) {
    PortItemKeys k{};
    if (!ParsePortItemKeys(r, ParseTerminalDigits<ParseTerminalNumber108>, &k) || !k.Single())
        return kRefused;
    const uint32_t position = ParseWideAt(r, k.ItemColumn, 2, 1, kListPositions);
    const uint8_t* list = PortList305(ToImageOrder(k.First));
    if (position == kWideRefused || list == nullptr) return kRefused;
    AppendNumber(r, list[position - 1], 2, 10);
    return kShown;
}

// ---- Slots 183 and 184: codes 310-313, nibble matrices per port ------------------------------------
// Item i of a matrix lies in byte (i - 1) / 2 of its block, odd items in the low nibble.

constexpr unsigned kPortRecords144Size = 144;

struct NibbleMatrix {
    uint8_t FirstByte;
    uint8_t Items;
};
constexpr NibbleMatrix kMatrices310[] = {{0, 48}, {24, 48}};   // 310, 311 (Kind 1, 2)
constexpr NibbleMatrix kMatrices312[] = {{48, 96}, {96, 96}};  // 312, 313

const NibbleMatrix* MatrixOfKind(const NibbleMatrix (&matrices)[2]) {
    const uint8_t kind = CurrentKind();
    return kind == 1 || kind == 2 ? &matrices[kind - 1] : nullptr;
}
uint8_t* MatrixByte(const NibbleMatrix& m, uint8_t port, unsigned item) {
    uint8_t* rec = Record1<kPortRecords144Size>(g_PortRecords144, port);
    return rec == nullptr ? nullptr : rec + m.FirstByte + (item - 1) / 2;
}
const PackedField& ItemNibble(unsigned item) {
    return item % 2 ? kFieldLowNibble : kFieldHighNibble;
}

// Item 00 sets every item of the matrix; the first read-back difference ends both loops.
uint8_t SetPortNibbles(TerminalWork* r, const NibbleMatrix (&matrices)[2]) {
    const NibbleMatrix* m = MatrixOfKind(matrices);
    PortItemKeys k{};
    if (m == nullptr || !ParsePortItemKeys(r, ParseTerminalDigits<ParseTerminalNumber>, &k)) return kRefused;
    const uint32_t item = ParseWideAt(r, k.ItemColumn, 2, 0, m->Items);
    const uint32_t value = ParseWideAt(r, static_cast<uint8_t>(k.ItemColumn + 3), 2, 0, 10);
    if (item == kWideRefused || value == kWideRefused) return kRefused;
    const unsigned from = item == 0 ? 1 : item;
    const unsigned to = item == 0 ? m->Items : item;
    return ForEachPortInRange(k.First, k.Last, [&](uint8_t port) -> uint8_t {
        for (unsigned i = from; i <= to; ++i) {
            uint8_t* byte = MatrixByte(*m, port, i);
            if (byte == nullptr) return kStored;
            if (StorePackedField(ItemNibble(i), byte, static_cast<uint8_t>(value)) != 0)
                return kReadBackDiffers;
        }
        return kStored;
    });
}

// Item 00 shows the value that every item holds; items that differ refuse the READ.
uint8_t ReadPortNibbles(TerminalWork* r, const NibbleMatrix (&matrices)[2]) {
    const NibbleMatrix* m = MatrixOfKind(matrices);
    PortItemKeys k{};
    if (m == nullptr || !ParsePortItemKeys(r, ParseTerminalDigits<ParseTerminalNumber>, &k) || !k.Single()) {
        return kRefused;
    }
    const uint32_t item = ParseWideAt(r, k.ItemColumn, 2, 0, m->Items);
    const uint8_t port = TerminalToPortIndex(k.First);
    if (item == kWideRefused || MatrixByte(*m, port, 1) == nullptr) return kRefused;
    const unsigned shown = item == 0 ? 1 : item;
    const uint8_t value = ItemNibble(shown).Get(*MatrixByte(*m, port, shown));
    if (item == 0) {
        for (unsigned i = 2; i <= m->Items; ++i) {
            if (ItemNibble(i).Get(*MatrixByte(*m, port, i)) != value) return kRefused;
        }
    }
    AppendNumber(r, value, 2, 10);
    return kShown;
}

uint8_t SetPortNibbles310(TerminalWork* r) {
    return SetPortNibbles(r, kMatrices310);
}
uint8_t ReadPortNibbles310(TerminalWork* r) {
    return ReadPortNibbles(r, kMatrices310);
}
uint8_t SetPortNibbles312(TerminalWork* r) {
    return SetPortNibbles(r, kMatrices312);
}
uint8_t ReadPortNibbles312(TerminalWork* r) {
    return ReadPortNibbles(r, kMatrices312);
}

// ---- Slot 185: codes 160 and 167, flagged values of the 48 entries ---------------------------------
// A byte holds the value in bits 6-0 and the flag in bit 7.

constexpr unsigned kEntry48RecordSize = 8;
constexpr uint8_t kEntries48 = 48;
constexpr uint8_t kFlagBit = 0x80;

struct FlaggedValues {
    uint8_t* Table;
    uint8_t Items;
    uint8_t LowestValue;
};
const FlaggedValues* FlaggedValuesOfKind() {
    static const FlaggedValues k167{g_Entry48Table8, 4, 1};
    static const FlaggedValues k160{g_Entry48Values160, 8, 0};
    switch (CurrentKind()) {
        case 0:
            return &k167;
        case 1:
            return &k160;
        default:
            return nullptr;
    }
}
uint8_t* FlaggedByte(const FlaggedValues& v, unsigned entry, unsigned item) {
    uint8_t* rec = RecordAt1(v.Table, kEntries48, kEntry48RecordSize, entry);
    return rec == nullptr ? nullptr : rec + item - 1;
}

// "-" at 11: entries at 4 and 7, item at 10; otherwise a single entry at 4 with its item at 8.
// A last entry of one digit ("-" at 10) is refused. Every entry is written; the last one's
// read-back gives the result.
uint8_t SetSlot185(TerminalWork* r) {
    const FlaggedValues* v = FlaggedValuesOfKind();
    if (v == nullptr || FieldChar(r, 10) == '-') return kRefused;
    const bool range = FieldChar(r, 11) == '-';
    const uint8_t itemColumn = range ? 10 : 8;
    const uint32_t first = ParseWideAt(r, 4, 2, 1, kEntries48);
    if (first == kWideRefused) return kRefused;
    const uint32_t last = range ? ParseWideAt(r, 7, 2, first, kEntries48) : first;
    const uint32_t item = ParseWideAt(r, itemColumn, 1, 1, v->Items);
    const uint32_t flag = ParseWideAt(r, static_cast<uint8_t>(itemColumn + 2), 1, 0, 1);
    const uint32_t value = ParseWideAt(r, static_cast<uint8_t>(itemColumn + 4), 2, v->LowestValue, 16);
    if (last == kWideRefused || item == kWideRefused || flag == kWideRefused || value == kWideRefused) {
        return kRefused;
    }
    const uint8_t stored = static_cast<uint8_t>(value | (flag ? kFlagBit : 0));
    uint8_t result = kStored;
    for (unsigned e = first; e <= last; ++e) {
        uint8_t* byte = FlaggedByte(*v, e, item);
        *byte = stored;
        result = VerifyEqual(*byte, stored);
    }
    return result;
}

uint8_t ReadSlot185(TerminalWork* r) {
    const FlaggedValues* v = FlaggedValuesOfKind();
    if (v == nullptr || FieldChar(r, 9) != '-') return kRefused;
    const uint32_t entry = ParseWideAt(r, 4, 2, 1, kEntries48);
    const uint32_t item = ParseWideAt(r, 8, 1, 1, v->Items);
    if (entry == kWideRefused || item == kWideRefused) return kRefused;
    const uint8_t byte = *FlaggedByte(*v, entry, item);
    AppendFlag(r, (byte & kFlagBit) != 0);
    AppendComma(r);
    AppendNumber(r, byte & 0x1F, 2, 10);
    return kShown;
}

// ---- Slot 186: codes 185, 161 and 9284, numbered dial or text entries ------------------------------

// A typed entry and dial number: entry 00 with type 0 and no digits empties the table, an
// entry with type 0 and no digits its record, an entry with a type and digits stores them.
struct DialEntryTable {
    uint8_t* Table;
    uint8_t Entries;
    uint8_t RecordSize;
    uint8_t TypeByte;
    uint8_t DigitsByte;
    uint8_t Digits;
    uint8_t LowestType;  // typed type stored as type - (LowestType - 1)
    uint8_t HighestType;
    uint8_t ClearedBytes;
};
constexpr DialEntryTable kNumbers185{g_Entry80Numbers185, 80, 8, 6, 0, 12, 1, 6, 7};
constexpr DialEntryTable kNumbers161{g_Entry32Numbers161, 32, 4, 0, 1, 6, 5, 8, 4};

constexpr uint8_t kDialEntryTypeColumn = 7;
constexpr uint8_t kDialEntryDigitsColumn = 9;

uint8_t StoredType(const DialEntryTable& t, uint8_t typed) {
    return static_cast<uint8_t>(typed - (t.LowestType - 1));
}

uint8_t SetDialEntry(TerminalWork* r, const DialEntryTable& t) {
    const uint32_t entry = ParseWideAt(r, 4, 2, 0, t.Entries);
    const uint32_t type = ParseWideAt(r, kDialEntryTypeColumn, 1, 0, t.HighestType);
    if (entry == kWideRefused || type == kWideRefused) return kRefused;
    const bool noDigits = IsFieldBlank(r, kDialEntryDigitsColumn);
    if (type == 0 && noDigits) {
        const unsigned from = entry == 0 ? 1 : entry;
        const unsigned to = entry == 0 ? t.Entries : entry;
        for (unsigned e = from; e <= to; ++e) {
            uint8_t* rec = RecordAt1(t.Table, t.Entries, t.RecordSize, e);
            for (unsigned b = 0; b < t.ClearedBytes; ++b) rec[b] = 0;
        }
        return kStored;
    }
    if (entry == 0 || noDigits || type < t.LowestType) return kRefused;
    uint8_t* rec = RecordAt1(t.Table, t.Entries, t.RecordSize, entry);
    const uint8_t stored = StoredType(t, static_cast<uint8_t>(type));
    const uint8_t col = FieldColumn(kDialEntryDigitsColumn);
    rec[t.TypeByte] = stored;
    ParseDialDigits(r, t.Digits, col, rec + t.DigitsByte);
    if (VerifyDialDigits(r, t.Digits, col, rec + t.DigitsByte) != 0) return kReadBackDiffers;
    return VerifyEqual(rec[t.TypeByte], stored);
}

// 185 shows the type, 161 "0" alone for an empty record, else the typed type; then the digits.
uint8_t ReadDialEntry(TerminalWork* r, const DialEntryTable& t) {
    const uint32_t entry = ParseWideAt(r, 4, 2, 1, t.Entries);
    if (entry == kWideRefused) return kRefused;
    const uint8_t* rec = RecordAt1(t.Table, t.Entries, t.RecordSize, entry);
    const uint8_t type = rec[t.TypeByte];
    if (t.LowestType > 1) {
        if (type == 0) {
            AppendDigit(r, 0);
            return kShown;
        }
        AppendDigit(r, static_cast<uint8_t>(type + (t.LowestType - 1)));
    } else {
        AppendDigit(r, type);
    }
    AppendComma(r);
    AppendDialDigits(r, t.Digits, rec + t.DigitsByte);
    return kShown;
}

// 9284: single form with "-" at 7 (entry at 4, flag at 8, text at 10), range with "-" at 9
// (entries at 4 and 7, flag at 10, text at 12). The flag goes to byte 12, the text to bytes 0-10:
// "00000" empties it, anything else is kept as its characters, a blank as 0.
constexpr unsigned kText9284Size = 15;
constexpr uint8_t kTextChars = 11;
constexpr uint8_t kTextFlagByte = 12;
constexpr uint8_t kTextClearDigits = 5;

uint8_t* Text9284(unsigned entry) {
    return RecordAt1(g_Entry48Texts9284, kEntries48, kText9284Size, entry);
}

bool IsTextClear(const TerminalWork* r, uint8_t col) {
    if (CountLeadingDigits(&r->DisplayLine[FieldColumn(col)], kTextChars) != kTextClearDigits) return false;
    for (uint8_t i = 0; i < kTextClearDigits; ++i) {
        if (FieldChar(r, static_cast<uint8_t>(col + i)) != '0') return false;
    }
    return true;
}

uint8_t SetEntryText(TerminalWork* r) {
    const bool single = FieldChar(r, 7) == '-';
    if (!single && FieldChar(r, 9) != '-') return kRefused;
    const uint32_t first = ParseWideAt(r, 4, 2, 1, kEntries48);
    if (first == kWideRefused) return kRefused;
    const uint32_t last = single ? first : ParseWideAt(r, 7, 2, first, kEntries48);
    const uint8_t flagColumn = single ? 8 : 10;
    const uint8_t textColumn = static_cast<uint8_t>(flagColumn + 2);
    const uint32_t flag = ParseWideAt(r, flagColumn, 1, 0, 1);
    if (last == kWideRefused || flag == kWideRefused) return kRefused;
    const bool clear = IsTextClear(r, textColumn);
    uint8_t result = kStored;
    for (unsigned e = first; e <= last; ++e) {
        uint8_t* rec = Text9284(e);
        rec[kTextFlagByte] = static_cast<uint8_t>(flag);
        if (rec[kTextFlagByte] != flag) {
            result = kReadBackDiffers;
            if (!single) break;
        }
        for (uint8_t i = 0; i < kTextChars; ++i) {
            const char c = FieldChar(r, static_cast<uint8_t>(textColumn + i));
            const uint8_t byte = clear || c == ' ' || c == '\0' ? 0 : static_cast<uint8_t>(c);
            rec[i] = byte;
            if (rec[i] != byte) {
                result = kReadBackDiffers;
                break;
            }
        }
    }
    return result;
}

uint8_t ReadEntryText(TerminalWork* r) {
    if (FieldChar(r, 7) != '-') return kRefused;
    const uint32_t entry = ParseWideAt(r, 4, 2, 1, kEntries48);
    if (entry == kWideRefused) return kRefused;
    const uint8_t* rec = Text9284(entry);
    AppendDigit(r, rec[kTextFlagByte]);
    AppendComma(r);
    for (uint8_t i = 0; i < kTextChars && rec[i] != 0; ++i) AppendLineChar(r, static_cast<char>(rec[i]));
    return kShown;
}

// By Kind: 0 code 185, 2 code 9284, 3 code 161; Kind 1 serves no code.
uint8_t SetEntryDigitString(TerminalWork* r) {
    switch (CurrentKind()) {
        case 0:
            return SetDialEntry(r, kNumbers185);
        case 2:
            return SetEntryText(r);
        case 3:
            return SetDialEntry(r, kNumbers161);
        default:
            return kRefused;
    }
}

uint8_t ReadEntryDigitString(TerminalWork* r) {
    switch (CurrentKind()) {
        case 0:
            return ReadDialEntry(r, kNumbers185);
        case 2:
            return ReadEntryText(r);
        case 3:
            return ReadDialEntry(r, kNumbers161);
        default:
            return kRefused;
    }
}

// ---- Slot 187: code 349, one value 01-15 or "0" (not set) ------------------------------------------
// Byte 8 of g_SystemValues80: bit 4 set when a value is held, the value in bits 3-0.

constexpr uint8_t kValue349Byte = 8;
constexpr uint8_t kValue349Set = 0x10;

uint8_t SetSingleTwoDigitValue(TerminalWork* r) {
    uint8_t* byte = &g_SystemValues80[kValue349Byte];
    if (IsFieldBlank(r, 5)) {
        if (FieldChar(r, 4) != '0') return kRefused;
        *byte = static_cast<uint8_t>(*byte & ~0x1F);
        return VerifyEqual(*byte & 0x1F, 0);
    }
    const uint32_t value = ParseWideAt(r, 4, 2, 1, 15);
    if (value == kWideRefused) return kRefused;
    *byte = static_cast<uint8_t>((*byte & ~0x1F) | kValue349Set | value);
    return VerifyEqual(*byte & 0x1F, kValue349Set | value);
}

uint8_t ReadSingleTwoDigitValue(TerminalWork* r) {
    const uint8_t byte = g_SystemValues80[kValue349Byte];
    if (byte & kValue349Set) {
        AppendNumber(r, GetLowNibble(byte), 2, 10);
    } else {
        AppendDigit(r, 0);
    }
    return kShown;
}

// ---- Slots 188 and 189: codes 616, 614 and 601, the action steps of the fifteen entries ------------
// 616 keeps 20 steps of 12 bytes from byte 34 of the Entry15Record (type byte, parameter byte),
// 614 15 steps of 2 bytes from byte 267; a parameter byte holds the first parameter in bits 3-0
// and the second in bits 7-4. 601 keeps one action in g_Entry15Table180: the type in byte 0 and
// the parameters in bytes 1 and 172 alike.

constexpr uint8_t kEntries15 = 15;
constexpr unsigned kEntry15RecordSize = 300;
constexpr unsigned kEntry15Table180Size = 180;

struct StepList {
    uint8_t Steps;
    uint16_t FirstByte;  // the type byte of step 1
    uint8_t Stride;
    uint8_t LowestType;
};
constexpr StepList kSteps616{20, 34, 12, 1};
constexpr StepList kSteps614{15, 267, 2, 0};

const StepList* StepListOfKind() {
    switch (CurrentKind()) {
        case 0:
            return &kSteps616;
        case 1:
            return &kSteps614;
        default:
            return nullptr;
    }
}
// Entry at 4 and step at 7; the type byte of that step, nullptr when refused.
uint8_t* StepTypeByte(const TerminalWork* r, const StepList& list) {
    const uint32_t entry = ParseWideAt(r, 4, 2, 1, kEntries15);
    const uint32_t step = ParseWideAt(r, 7, 2, 1, list.Steps);
    if (entry == kWideRefused || step == kWideRefused) return nullptr;
    uint8_t* rec = Record0<kEntry15RecordSize>(g_Entry15Records, entry);
    return rec + list.FirstByte + list.Stride * (step - 1);
}

// Writes the nibbles the action has and reads them back: the type in bits 3-0 of typeByte, and
// the parameters into the parameter bytes (every one when `clearUnused`, else only those the
// type takes).
uint8_t StoreAction(const Action& a, uint8_t parameters, uint8_t* typeByte, uint8_t* const* parameterBytes,
                    unsigned parameterByteCount, bool clearUnused) {
    uint8_t result = StorePackedField(kFieldLowNibble, typeByte, a.Type);
    for (unsigned i = 0; i < parameterByteCount; ++i) {
        uint8_t* byte = parameterBytes[i];
        if (parameters >= 1 || clearUnused) {
            if (StorePackedField(kFieldLowNibble, byte, a.First) != 0) result = kReadBackDiffers;
        }
        if (parameters == 2 || clearUnused) {
            if (StorePackedField(kFieldHighNibble, byte, a.Second) != 0) result = kReadBackDiffers;
        }
    }
    return result;
}

// Shows the stored action; a type outside lowestType-12 refuses the READ.
uint8_t ShowAction(TerminalWork* r, uint8_t typeByte, uint8_t parameterByte, uint8_t lowestType) {
    const Action a{GetLowNibble(typeByte), GetLowNibble(parameterByte), GetHighNibble(parameterByte)};
    if (a.Type < lowestType || a.Type >= kActionTypes) return kRefused;
    AppendAction(r, a, ActionParameters(kActionGrammar, a.Type));
    return kShown;
}

constexpr uint8_t kStepTypeColumn = 10;

uint8_t SetEntry15ActionList(TerminalWork* r) {
    const StepList* list = StepListOfKind();
    if (list == nullptr) return kRefused;
    uint8_t* typeByte = StepTypeByte(r, *list);
    Action a{};
    if (typeByte == nullptr || !ParseAction(r, kStepTypeColumn, list->LowestType, kActionGrammar, &a)) {
        return kRefused;
    }
    uint8_t* const parameterBytes[] = {typeByte + 1};
    return StoreAction(a, ActionParameters(kActionGrammar, a.Type), typeByte, parameterBytes, 1, true);
}

uint8_t ReadEntry15ActionList(TerminalWork* r) {
    const StepList* list = StepListOfKind();
    if (list == nullptr) return kRefused;
    const uint8_t* typeByte = StepTypeByte(r, *list);
    if (typeByte == nullptr) return kRefused;
    return ShowAction(r, typeByte[0], typeByte[1], list->LowestType);
}

constexpr uint8_t kActionTypeColumn = 7;
constexpr uint8_t kActionTypeByte = 0;
constexpr uint8_t kActionParameterByte = 1;
constexpr uint8_t kActionParameterCopyByte = 172;
constexpr uint8_t kLowestActionType = 1;

uint8_t* ActionRecord(const TerminalWork* r) {
    const uint32_t entry = ParseWideAt(r, 4, 2, 1, kEntries15);
    return entry == kWideRefused ? nullptr : Record0<kEntry15Table180Size>(g_Entry15Table180, entry);
}

// A type without parameters leaves both parameter bytes as they are.
uint8_t SetEntry15ActionSteps(TerminalWork* r) {
    uint8_t* rec = ActionRecord(r);
    Action a{};
    if (rec == nullptr || !ParseAction(r, kActionTypeColumn, kLowestActionType, kActionGrammar, &a)) {
        return kRefused;
    }
    uint8_t* const parameterBytes[] = {rec + kActionParameterByte, rec + kActionParameterCopyByte};
    return StoreAction(a, ActionParameters(kActionGrammar, a.Type), rec + kActionTypeByte, parameterBytes, 2,
                       false);
}

uint8_t ReadEntry15ActionSteps(TerminalWork* r) {
    const uint8_t* rec = ActionRecord(r);
    if (rec == nullptr) return kRefused;
    return ShowAction(r, rec[kActionTypeByte], rec[kActionParameterByte], kLowestActionType);
}

}  // namespace

extern const HandlerPair g_HandlerSlots180[10] = {
    kRefusingPair,                                      // 180
    kRefusingPair,                                      // 181
    {SetPortRef96List, ReadPortRef96List},              // 182
    {SetPortNibbles310, ReadPortNibbles310},            // 183
    {SetPortNibbles312, ReadPortNibbles312},            // 184
    {SetSlot185, ReadSlot185},                          // 185
    {SetEntryDigitString, ReadEntryDigitString},        // 186
    {SetSingleTwoDigitValue, ReadSingleTwoDigitValue},  // 187
    {SetEntry15ActionList, ReadEntry15ActionList},      // 188
    {SetEntry15ActionSteps, ReadEntry15ActionSteps},    // 189
};
