// Special entry paths: codes without fields and the confirmed entries.
#include "engine/special_entry.h"

#include "engine/descriptors.h"
#include "engine/key_entry.h"

void ReadCodeWithoutFields(TerminalWork* r) {
    // A nonzero result is shown as the rejection code and leaves the line and state unchanged. On
    // 0, 'c' is appended and the descriptor's Continuation decides between idle and index state at
    // that field.
    const uint8_t result = DispatchRead(r);
    if (result != 0) {
        ShowRejection(r, result);
        return;
    }
    AppendLineChar(r, 'c');
    const CommandDescriptor& d = CurrentDescriptor();
    if (d.Continuation == 0) {
        r->EntryState = kStateIdle;
    } else {
        r->FieldNumber = d.Continuation;
        r->ValueShown = 0xFF;
        r->EntryState = kStateIndex;
    }
}

void EraseCodeWithoutFields(TerminalWork* r) {
    // At field 1 or 0 the code entry is resumed. Otherwise two columns are erased, FieldDigits is
    // recounted from the line, and reaching the index field count returns to index state.
    if (r->FieldNumber <= 1) {
        ReturnToCode(r);
        return;
    }
    --r->FieldNumber;
    EraseLastColumn(r);
    EraseLastColumn(r);
    r->FieldDigits = CountTrailingDigits(r);
    if (r->FieldNumber == IndexFieldCount(DescriptorForRecord(r))) r->EntryState = kStateIndex;
}

// Confirmed entries: not built yet, every key is ignored.
void EnterResetSelector(TerminalWork* r) { IgnoreKey(r); }
void AskResetConfirmation(TerminalWork* r) { IgnoreKey(r); }
void EraseResetSelector(TerminalWork* r) { IgnoreKey(r); }
void EnterConfirmAnswer(TerminalWork* r) { IgnoreKey(r); }
void ExecuteConfirmedReset(TerminalWork* r) { IgnoreKey(r); }
void EraseConfirmAnswer(TerminalWork* r) { IgnoreKey(r); }
void EnterModeDigit(TerminalWork* r) { IgnoreKey(r); }
void ReadModeEntry(TerminalWork* r) { IgnoreKey(r); }
void AskExecuteConfirmation(TerminalWork* r) { IgnoreKey(r); }
void EnterExecuteAnswer(TerminalWork* r) { IgnoreKey(r); }
void ExecuteConfirmedEntry(TerminalWork* r) { IgnoreKey(r); }
// Every record passes this check.
uint8_t CheckItemRange(const TerminalWork*) { return 1; }
