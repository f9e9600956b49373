/*
 * Turns each key press into an edit of one terminal record's entry line. ProcessKey finds the
 * record for the current terminal and keeps its line counters within the line limit. It picks a
 * table row from the record's EntryState through GetStateRow and a column from the key through
 * ClassifyKey, then calls that handler in g_KeyStateTable. Handlers fill the code digits first,
 * then index fields, then data fields, and end in a SET or READ dispatch. ProcessKey sets KeyTaken
 * and EntryResult to 1 before the handler runs; IgnoreKey clears both, and FinishStore raises the
 * result to 2.
 */
#include "engine/key_entry.h"

#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/entry_paths.h"

namespace {

// Only the low byte of KeyCode is used. The handler was already chosen from the full 16-bit code,
// so digit handlers get '0'-'9' and hex handlers get 'A'-'F'.
inline char KeyChar() {
    return static_cast<char>(g_ProgrammingContext.KeyCode & 0xFF);
}

// Room for a digit and the separator that may follow it.
inline bool RoomForDigit(const TerminalWork* r) {
    // With a limit of 48, a digit is still accepted at LineLength 46 but not at 47.
    return r->LineLength + 2 <= kLineMaxChars;
}

// After a read or store has shown a value, the first digit cuts the line back to RestartColumn and
// blanks the rest. The new digits then replace the shown value.
void RestartAfterValue(TerminalWork* r) {
    if (!r->ValueShown) return;
    r->LineLength = r->RestartColumn;
    r->ValueShown = 0;
    BlankLineFrom(r, r->RestartColumn);
}

// Steps after an index field is complete: restart column, separator, next field.
void CompleteIndexField(TerminalWork* r, const CommandDescriptor& d) {
    // When the finished field is the continuation field, RestartColumn is set to where its digits
    // began. For example, LineLength 9 with 2 digits gives column 7. The clamp keeps the
    // subtraction from going below zero.
    if (r->FieldNumber == d.Continuation) {
        r->RestartColumn = r->LineLength >= r->FieldDigits ? r->LineLength - r->FieldDigits : 0;
    }
    r->FieldDigits = 0;
    // The last index field ends with '-'. It leads to data entry, or to kStateNoFields when the
    // descriptor has no data fields. Earlier fields end with ','.
    if (r->FieldNumber == IndexFieldCount(d)) {
        AppendLineChar(r, '-');
        r->EntryState = DataFieldCount(d) == 0 ? kStateNoFields : kStateData;
    } else {
        AppendLineChar(r, ',');
    }
    ++r->FieldNumber;
}

// Backspace over a separator: drops it and, unless the field before is empty, its last digit.
void EraseSeparator(TerminalWork* r) {
    if (r->FieldNumber > 0) --r->FieldNumber;
    EraseLastColumn(r);
    // The column before the separator is checked. If it is another ',' the field before it was
    // empty, so only the separator goes. Otherwise a digit is erased too, and FieldDigits is
    // recounted so the reopened field carries on from its remaining digits.
    if (r->LineLength > 0 && r->DisplayLine[r->LineLength - 1] != ',') {  // LineLength <= 48
        EraseLastColumn(r);
        r->FieldDigits = CountTrailingDigits(r);
    }
}

// StartEntry put '=' at column 3. A leading '9' moves that mark to column 4 and waits for a fourth
// digit. Otherwise the third digit bumps LineLength from 3 to 4, past the '=', and field 1 starts
// in whatever state the descriptor selects.
void EnterCodeDigit(TerminalWork* r) {
    const char key = KeyChar();
    AppendLineChar(r, key);
    if (r->LineLength == 1 && key == '9') {
        r->DisplayLine[3] = ' ';
        r->DisplayLine[4] = '=';
        r->EntryState = kStateLongCode;
    } else if (r->LineLength == 3) {
        r->LineLength = 4;
        r->FieldNumber = 1;
        r->EntryState = ChooseEntryState(r);
    }
}

void EraseCodeDigit(TerminalWork* r) {
    EraseLastColumn(r);
}

// After the fourth digit, LineLength jumps from 4 to 5 to step over the '=' at column 4.
void EnterLongCodeDigit(TerminalWork* r) {
    AppendLineChar(r, KeyChar());
    if (r->LineLength == 4) {
        r->LineLength = 5;
        r->FieldNumber = 1;
        r->EntryState = ChooseEntryState(r);
    }
}

void EraseLongCodeDigit(TerminalWork* r) {
    EraseLastColumn(r);
    // Erasing back to an empty line removes the leading '9'. The '=' returns to column 3 and the
    // three-digit code state resumes.
    if (r->LineLength == 0) {
        r->DisplayLine[4] = ' ';
        r->DisplayLine[3] = '=';
        r->EntryState = kStateCode;
    }
}

// A field closes by itself once its digit count reaches FieldMaxDigits. A shorter field needs '#',
// which goes through EndIndexField.
void EnterIndexDigit(TerminalWork* r) {
    RestartAfterValue(r);
    if (!RoomForDigit(r)) return;
    const CommandDescriptor& d = DescriptorForRecord(r);
    AppendLineChar(r, KeyChar());
    ++r->FieldDigits;
    if (r->FieldDigits != FieldMaxDigits(d, r->FieldNumber)) return;
    CompleteIndexField(r, d);
}

void EndIndexField(TerminalWork* r) {
    const CommandDescriptor& d = DescriptorForRecord(r);
    // Until a digit comes after a shown value, the continuation field is empty.
    if (r->ValueShown || r->FieldDigits < FieldMinDigits(d, r->FieldNumber) || !RoomForDigit(r)) {
        // '#' is refused in three cases: while a value is shown, when the field has fewer than
        // FieldMinDigits digits, or when the line has no room for the separator.
        IgnoreKey(r);
        return;
    }
    CompleteIndexField(r, d);
}

// Backspace in a field: the last digit, or the separator before the field, or back into the
// code from the first field. Returns true when a separator was erased.
bool EraseFieldKey(TerminalWork* r) {
    // While a value is shown, backspace changes nothing, yet ProcessKey still reports the key as
    // taken.
    if (r->ValueShown) return false;
    if (r->FieldDigits > 0) {
        --r->FieldDigits;
        EraseLastColumn(r);
    } else if (r->FieldNumber <= 1) {
        // An empty first field has no separator before it, so backspace leaves the fields and
        // reopens the last code digit.
        ReturnToCode(r);
    } else {
        EraseSeparator(r);
        return true;
    }
    return false;
}

void EraseIndexDigit(TerminalWork* r) {
    EraseFieldKey(r);
}

// Data digits work like index digits, except that the field count runs through the index fields
// plus the data fields. The last field gets no separator. Entry types 16 and 17 then wait for an
// execute confirmation; all other types wait for '#' in kStateDataComplete. FieldNumber still
// moves one past the last field.
void EnterDataDigit(TerminalWork* r) {
    RestartAfterValue(r);
    if (!RoomForDigit(r)) return;
    const CommandDescriptor& d = DescriptorForRecord(r);
    AppendLineChar(r, KeyChar());
    ++r->FieldDigits;
    if (r->FieldDigits != FieldMaxDigits(d, r->FieldNumber)) return;
    r->FieldDigits = 0;
    if (r->FieldNumber == IndexFieldCount(d) + DataFieldCount(d)) {
        r->EntryState = (d.EntryType == 16 || d.EntryType == 17) ? kStateExecuteAsk : kStateDataComplete;
    } else {
        AppendLineChar(r, ',');
    }
    ++r->FieldNumber;
}

void EnterDataHexDigit(TerminalWork* r) {
    // Letters 'A'-'F' count as data digits only for entry type 7; every other type ignores them
    // here.
    if (DescriptorForRecord(r).EntryType == 7) EnterDataDigit(r);
}

void StoreOrReadEntry(TerminalWork* r) {
    if (r->ValueShown) return;
    const CommandDescriptor& d = DescriptorForRecord(r);
    // If the current field has enough digits, '#' stores through the SET dispatch. If no data has
    // been typed yet, it reads through READ. In any other case nothing changes, but the key still
    // counts as taken.
    if (r->FieldDigits >= FieldMinDigits(d, r->FieldNumber)) {
        if (!DispatchOrReject(r, DispatchSet)) return;
        FinishStore(r);
    } else if (r->FieldDigits == 0 && r->FieldNumber == IndexFieldCount(d) + 1) {
        const int before = r->LineLength;
        if (!DispatchOrReject(r, DispatchRead)) return;
        PutLineChar(r, r->LineLength, 'c');
        // A 'c' is written after the read value. LineLength moves past it only if the read added
        // fewer than 20 columns and the line has room. For example, a read that grows the line
        // from 12 to 20 leaves 'c' at column 20 and LineLength 21.
        if (r->LineLength - before < 20 && r->LineLength < kLineMaxChars) ++r->LineLength;
        const CommandDescriptor& shown = CurrentDescriptor();
        r->ValueShown = 0xFF;
        // The read value stays on the line until a digit arrives, and then RestartAfterValue
        // clears it. A continuation field sends entry back to index digits at that field.
        if (shown.Continuation == 0) {
            r->EntryState = kStateData;
        } else {
            r->FieldNumber = shown.Continuation;
            r->EntryState = kStateIndex;
        }
    }
}

void StoreCompleteEntry(TerminalWork* r) {
    // In kStateDataComplete every field is full, so the store needs no digit-count check.
    if (!DispatchOrReject(r, DispatchSet)) return;
    FinishStore(r);
}

void ReopenLastDataField(TerminalWork* r) {
    // The last data field closed without a separator, and FieldNumber moved past it. Stepping back
    // and erasing one digit reopens it. For example, "123" becomes "12" with FieldDigits 2.
    if (r->FieldNumber > 0) --r->FieldNumber;
    EraseLastColumn(r);
    r->FieldDigits = CountTrailingDigits(r);
    r->EntryState = kStateData;
}

// Rows of g_KeyStateTable: digit, "*", "#", "A"-"F", next, previous, clear, backspace, other.
#define ROW_IGNORED \
    { IgnoreKey, StartEntry, IgnoreKey, IgnoreKey, IgnoreKey, IgnoreKey, IgnoreKey, IgnoreKey, IgnoreKey }
// Columns follow ClassifyKey's order. '*' calls StartEntry in every row, so it restarts entry from
// any state, idle included. Monitor rows ignore backspace.
#define ROW(digit, hash, hex, back) \
    { digit, StartEntry, hash, hex, IgnoreKey, IgnoreKey, IgnoreKey, back, IgnoreKey }
// Monitor rows take "A"-"F" like digits, and the next, previous and clear keys.
#define MONITOR_ROW(digit, hash, next, previous) \
    { digit, StartEntry, hash, digit, next, previous, ClearMemoryAddress, IgnoreKey, IgnoreKey }

}  // namespace

// There are 27 rows, in the order GetStateRow returns them. The rows for states 0x40-0x42,
// 0x60-0x62 and 0x80 accept only '*'.
const KeyStateHandler g_KeyStateTable[kKeyStateRows][kKeyClasses] = {
    ROW_IGNORED,                                                               // 0x00
    ROW(EnterCodeDigit, IgnoreKey, IgnoreKey, EraseCodeDigit),                 // 0x10
    ROW(EnterLongCodeDigit, IgnoreKey, IgnoreKey, EraseLongCodeDigit),         // 0x11
    ROW(EnterIndexDigit, EndIndexField, IgnoreKey, EraseIndexDigit),           // 0x20
    ROW(EnterDataDigit, StoreOrReadEntry, EnterDataHexDigit, EraseDataDigit),  // 0x30
    ROW(IgnoreKey, StoreCompleteEntry, IgnoreKey, ReopenLastDataField),        // 0x31
    ROW_IGNORED,
    ROW_IGNORED,
    ROW_IGNORED,                                                                               // 0x40-0x42
    MONITOR_ROW(EnterMemoryAddressDigit, IgnoreKey, IgnoreKey, IgnoreKey),                     // 0x50
    MONITOR_ROW(EnterMemoryAddressRest, IgnoreKey, IgnoreKey, IgnoreKey),                      // 0x51
    MONITOR_ROW(StartMemoryByteEntry, IgnoreKey, ShowNextMemoryByte, ShowPreviousMemoryByte),  // 0x52
    MONITOR_ROW(EnterMemoryByteDigit, IgnoreKey, ShowNextMemoryByte, ShowPreviousMemoryByte),  // 0x53
    MONITOR_ROW(IgnoreKey, WriteMemoryByte, ShowNextMemoryByte, ShowPreviousMemoryByte),       // 0x54
    ROW_IGNORED,
    ROW_IGNORED,
    ROW_IGNORED,                                                               // 0x60-0x62
    ROW(EnterResetSelector, IgnoreKey, IgnoreKey, EraseDataDigit),             // 0x70
    ROW(IgnoreKey, AskResetConfirmation, IgnoreKey, EraseResetSelector),       // 0x71
    ROW(EnterConfirmAnswer, IgnoreKey, IgnoreKey, IgnoreKey),                  // 0x72
    ROW(IgnoreKey, ExecuteConfirmedReset, IgnoreKey, EraseConfirmAnswer),      // 0x73
    ROW_IGNORED,                                                               // 0x80
    ROW(IgnoreKey, ReadCodeWithoutFields, IgnoreKey, EraseCodeWithoutFields),  // 0x90
    ROW(EnterModeDigit, ReadModeEntry, IgnoreKey, IgnoreKey),                  // 0xA0
    ROW(IgnoreKey, AskExecuteConfirmation, IgnoreKey, IgnoreKey),              // 0xA1
    ROW(EnterExecuteAnswer, IgnoreKey, IgnoreKey, IgnoreKey),                  // 0xA2
    ROW(IgnoreKey, ExecuteConfirmedEntry, IgnoreKey, IgnoreKey),               // 0xA3
};

#undef ROW
#undef MONITOR_ROW
#undef ROW_IGNORED

// The high nibble selects a group of consecutive rows, and the subtraction turns the state into
// its row number. For example, 0x31 (49) minus 44 gives row 5, and 0xA3 (163) minus 137 gives the
// last row, 26. A low nibble past the group's size gives row 0.
uint8_t GetStateRow(uint8_t s) {
    const uint8_t low = s & 0x0F;
    switch (s >> 4) {
        case 0x0:
            return 0;
        case 0x1:
            return low <= 1 ? s - 15 : 0;
        case 0x2:
            return low == 0 ? s - 29 : 0;
        case 0x3:
            return low <= 1 ? s - 44 : 0;
        case 0x4:
            return low <= 2 ? s - 58 : 0;
        case 0x5:
            return low <= 4 ? s - 71 : 0;
        case 0x6:
            return low <= 2 ? s - 82 : 0;
        case 0x7:
            return low <= 3 ? s - 95 : 0;
        case 0x8:
            return low == 0 ? s - 107 : 0;
        case 0x9:
            return low == 0 ? s - 122 : 0;
        case 0xA:
            return low <= 3 ? s - 137 : 0;
        default:
            return 0;  // a state without a row is idle
    }
}

// Returns the column of g_KeyStateTable, comparing the full 16-bit key code.
uint8_t ClassifyKey() {
    const uint16_t k = g_ProgrammingContext.KeyCode;
    if (k >= '0' && k <= '9') return 0;
    if (k == '*') return 1;
    if (k == '#') return 2;
    if (k >= 'A' && k <= 'F') return 3;
    if (k == kKeyNext) return 4;
    if (k == kKeyPrevious) return 5;
    if (k == kKeyClear) return 6;
    if (k == kKeyBackspace) return 7;
    return 8;
}

void ProcessKey() {
    ProgrammingContext& ctx = g_ProgrammingContext;
    TerminalWork* r = GetTerminalWork(ctx.TerminalNumber);
    // With no record for the terminal, the key is reported as not taken and the result is 0.
    if (r == nullptr) {
        ctx.KeyTaken = 0;
        ctx.EntryResult = 0;
        return;
    }
    // The line never holds more than 48 characters; keep the counters inside it whatever state a
    // record was left in.
    if (r->LineLength > kLineMaxChars) r->LineLength = kLineMaxChars;
    if (r->RestartColumn > kLineMaxChars) r->RestartColumn = kLineMaxChars;
    const uint8_t row = GetStateRow(r->EntryState);
    const uint8_t keyClass = ClassifyKey();
    // Preset here so that handlers which accept the key don't have to set these values.
    ctx.KeyTaken = 1;
    ctx.EntryResult = 1;
    g_KeyStateTable[row][keyClass](r);
    // Keeps the last 20 columns visible. For example, LineLength 30 gives a first visible column
    // of 10.
    r->FirstVisibleColumn = r->LineLength > 20 ? r->LineLength - 20 : 0;
}

void IgnoreKey(TerminalWork*) {
    g_ProgrammingContext.KeyTaken = 0;
    g_ProgrammingContext.EntryResult = 0;
}

// Clears every counter and blanks the line. It then puts '=' at column 3, right after a
// three-digit code.
void StartEntry(TerminalWork* r) {
    r->FieldNumber = 0;
    BlankLineFrom(r, 0);
    r->FieldDigits = 0;
    r->ReadAgainFlags1 = 0;
    r->ReadAgainFlags2 = 0;
    r->LineLength = 0;
    r->FirstVisibleColumn = 0;
    r->ValueShown = 0;
    r->RestartColumn = 0;
    r->DisplayLine[3] = '=';
    r->EntryState = kStateCode;
}

void ShowRejection(TerminalWork* r, uint8_t result) {
    BlankLineFrom(r, 0);
    r->LineLength = 0;
    r->DisplayLine[0] = '-';
    r->DisplayLine[1] = '-';
    // Result 1 shows 'P' and any other nonzero result shows 'c'. The record goes idle, so only '*'
    // is accepted next.
    r->DisplayLine[2] = result == 1 ? 'P' : 'c';
    r->EntryState = kStateIdle;
}

// Field-based types go to index fields first and then to data fields. With no index fields,
// RestartColumn is set to the end of the code so that a read value can be typed over from there.
// Types 2, 5 and 6 lead to rows that ignore everything except '*'. Unlisted types go idle.
uint8_t ChooseEntryState(TerminalWork* r) {
    const CommandDescriptor& d = DescriptorForRecord(r);
    switch (d.EntryType) {
        case 0:
        case 7:
        case 16:
        case 17:
            if (IndexFieldCount(d) > 0) return kStateIndex;
            if (DataFieldCount(d) == 0) return kStateNoFields;
            r->RestartColumn = r->LineLength;
            return kStateData;
        case 1:
            return kStateResetSelector;
        case 3:
        case 4:
            r->RestartColumn = r->LineLength;
            return kStateMemoryAddress;
        case 15:
            return kStateModeDigit;
        case 2:
            return 0x40;
        case 5:
            return 0x60;
        case 6:
            return 0x80;
        case 8:
            return kStateDataComplete;
        default:
            return kStateIdle;
    }
}

void ReturnToCode(TerminalWork* r) {
    r->FieldNumber = 0;
    // The code ended with LineLength stepped past the '=', so subtracting 2 lands on the last code
    // digit. For example, "123=" goes from 4 to 2 and column 2 is blanked. The state then follows
    // the first column.
    r->LineLength = r->LineLength >= 2 ? r->LineLength - 2 : 0;
    BlankLineColumn(r, r->LineLength);
    r->EntryState = r->DisplayLine[0] == '9' ? kStateLongCode : kStateCode;
}

void FinishStore(TerminalWork* r) {
    AppendLineChar(r, 'P');
    ProgrammingContext& ctx = g_ProgrammingContext;
    // A result of 1 becomes 2. A result already cleared to 0 stays 0.
    if (ctx.EntryResult == 1) ctx.EntryResult = 2;
    const CommandDescriptor& d = CurrentDescriptor();
    // With a continuation field, entry returns to index digits at that field. The stored line
    // stays shown until the next digit restarts it at RestartColumn.
    if (d.Continuation == 0) {
        r->EntryState = kStateIdle;
    } else {
        r->FieldNumber = d.Continuation;
        r->ValueShown = 0xFF;
        r->FieldDigits = 0;
        r->EntryState = kStateIndex;
    }
}

void EraseDataDigit(TerminalWork* r) {
    // When the separator erased is the '-' that ended the last index field, FieldNumber equals the
    // index count, so entry goes back to index state.
    if (EraseFieldKey(r) && r->FieldNumber == IndexFieldCount(DescriptorForRecord(r)))
        r->EntryState = kStateIndex;
}

bool DispatchOrReject(TerminalWork* r, uint8_t (*dispatch)(TerminalWork*)) {
    const uint8_t result = dispatch(r);
    if (result == 0) return true;
    ShowRejection(r, result);
    return false;
}
