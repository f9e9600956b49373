// Special entry paths: codes without fields and the confirmed entries.
#include "engine/entry_paths.h"

#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/field_codecs.h"
#include "engine/image.h"
#include "engine/key_entry.h"
#include "engine/terminal_numbers.h"

namespace {

inline char KeyChar() {
    return static_cast<char>(g_ProgrammingContext.KeyCode & 0xFF);
}

// Character before LineLength, NUL on an empty line.
inline char LastLineChar(const TerminalWork* r) {
    return r->LineLength > 0 ? LineCharAt(r, r->LineLength - 1u) : '\0';
}

void AppendText(TerminalWork* r, const char* text) {
    while (*text != '\0') AppendLineChar(r, *text++);
}

// Backspace over the last character of a confirmed entry: back to the state before it.
void EraseConfirmStep(TerminalWork* r, uint8_t state) {
    if (r->FieldNumber > 0) --r->FieldNumber;
    EraseLastColumn(r);
    r->FieldDigits = CountTrailingDigits(r);
    r->EntryState = state;
}

constexpr char kConfirmPrompt[] = "Y:1/N:0";
constexpr uint8_t kResetSelectorDigits = 2;
// Bit 7 of this byte of g_SystemValues55 shows the clear word in letters.
constexpr uint8_t kClearWordByte = 11;
constexpr char kClearWordLetters[] = "CLR";
constexpr char kClearWordKana[] = "\xB8\xD8\xB1";  // half-width katakana, code page 932
constexpr char kResetWordKana[] = "\xD8\xBE\xAF\xC4";

inline bool IsAnswerDigit(char c) {
    return c == '0' || c == '1';
}

}  // namespace

void ReadCodeWithoutFields(TerminalWork* r) {
    if (!DispatchOrReject(r, DispatchRead)) return;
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

// --- Code 007: reset selector, then yes/no ---------------------------------------------------

void EnterResetSelector(TerminalWork* r) {
    if (!AppendLineChar(r, KeyChar())) return;
    ++r->FieldDigits;
    if (r->FieldDigits < kResetSelectorDigits) return;
    r->FieldNumber = 2;
    r->FieldDigits = 0;
    r->EntryState = kStateResetAsk;
}

void AskResetConfirmation(TerminalWork* r) {
    const uint8_t length = r->LineLength;
    const char a = length >= 2 ? LineCharAt(r, length - 2u) : '\0';
    const char b = length >= 2 ? LineCharAt(r, length - 1u) : '\0';
    const char* word = nullptr;
    if (a == '0' && b == '0') {
        word = (g_SystemValues55[kClearWordByte] & 0x80) ? kClearWordLetters : kClearWordKana;
    } else if (a == '9' && b == '9') {
        word = kResetWordKana;
    } else {
        ShowRejection(r, 1);
        return;
    }
    r->LineLength = static_cast<uint8_t>(length - 2);
    AppendText(r, word);
    AppendLineChar(r, ' ');
    AppendText(r, kConfirmPrompt);
    AppendLineChar(r, ' ');
    r->EntryState = kStateResetAnswer;
}

void EraseResetSelector(TerminalWork* r) {
    EraseConfirmStep(r, kStateResetSelector);
}

void EnterConfirmAnswer(TerminalWork* r) {
    const char key = KeyChar();
    if (!IsAnswerDigit(key)) return;  // taken without effect
    if (!AppendLineChar(r, key)) return;
    ++r->FieldNumber;
    r->FieldDigits = 0;
    r->EntryState = kStateResetExecute;
}

// The SET handler reads the answer itself and runs whatever it is.
void ExecuteConfirmedReset(TerminalWork* r) {
    if (!DispatchOrReject(r, DispatchSet)) return;
    AppendLineChar(r, 'P');
    r->EntryState = kStateIdle;
}

void EraseConfirmAnswer(TerminalWork* r) {
    EraseConfirmStep(r, kStateResetAnswer);
}

// --- Codes 9361, 169 and 838: mode or fields, check, then yes/no ------------------------------

void EnterModeDigit(TerminalWork* r) {
    if (r->FieldDigits == 0) BlankLineFrom(r, r->LineLength);  // a mode shown by "#" goes
    if (!AppendLineChar(r, KeyChar())) return;
    ++r->FieldNumber;
    r->FieldDigits = 0;
    r->EntryState = kStateExecuteAsk;
}

// The READ handler appends the mode and its "c"; both stay shown, and the next digit replaces them.
void ReadModeEntry(TerminalWork* r) {
    if (r->FieldDigits != 0) return;
    const uint8_t before = r->LineLength;
    if (!DispatchOrReject(r, DispatchRead)) return;
    r->LineLength = before;
    r->FieldDigits = 0;
}

void AskExecuteConfirmation(TerminalWork* r) {
    const CommandDescriptor& d = DescriptorForRecord(r);
    if (d.EntryType == 16 && CheckItemRange(r) != 0) {
        ShowRejection(r, 1);
        return;
    }
    if (d.EntryType == 17) {
        g_FourDigitCode = IsFourDigitCode(r);
        if (CheckStationCopyRange(r) != 0) {
            ShowRejection(r, 1);
            return;
        }
    }
    const char mode = LastLineChar(r);
    if (mode < '0' || mode > '3') {
        ShowRejection(r, 1);
        return;
    }
    AppendLineChar(r, ' ');
    AppendText(r, kConfirmPrompt);
    r->EntryState = kStateExecuteAnswer;
}

void EnterExecuteAnswer(TerminalWork* r) {
    const char key = KeyChar();
    if (!IsAnswerDigit(key)) return;  // taken without effect
    if (r->LineLength + 2 > kLineMaxChars) return;
    AppendLineChar(r, ' ');
    AppendLineChar(r, key);
    ++r->FieldNumber;
    r->FieldDigits = 0;
    r->EntryState = kStateExecuteConfirmed;
}

void ExecuteConfirmedEntry(TerminalWork* r) {
    const char answer = LastLineChar(r);
    if (answer == '0') {
        StartEntry(r);
        return;
    }
    if (answer != '1') {
        IgnoreKey(r);
        return;
    }
    if (!DispatchOrReject(r, DispatchSet)) return;
    // The prompt goes and "P" follows the mode digit; the fields of these codes stand at fixed
    // columns.
    uint8_t from;
    switch (CurrentDescriptor().EntryType) {
        case 16:
            from = LineCharAt(r, 7) == '-' ? 10 : 12;
            break;  // 169: one entry or a range
        case 17:
            from = LineCharAt(r, 11) == '-' ? 18 : 15;
            break;  // 838: a range or one terminal
        default:
            from = 7;
            break;  // 9361
    }
    BlankLineFrom(r, from);
    r->LineLength = static_cast<uint8_t>(from - 1);
    AppendLineChar(r, 'P');
    if (g_ProgrammingContext.EntryResult == 1) g_ProgrammingContext.EntryResult = 2;
    r->EntryState = kStateIdle;
}

uint8_t CheckItemRange(const TerminalWork* r) {
    uint8_t first, last;
    if (LineCharAt(r, 7) == '-') {
        first = last = ParseByteField(r, 4, 2, 1, 48);
    } else if (LineCharAt(r, 9) == '-') {
        first = ParseByteField(r, 4, 2, 1, 48);
        last = ParseByteField(r, 7, 2, 1, 48);
    } else {
        return 1;
    }
    return (first == 255 || last == 255 || last < first) ? 1 : 0;
}
