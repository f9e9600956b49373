// The action grammar of the action codes: an action is a type 0-12 and up to two parameters of
// two digits each. The type decides how many parameters it takes and their ranges; a code with a
// variant of the grammar gives its own rule table.
#pragma once

#include <cstdint>

#include "handlers/handler_common.h"

inline constexpr uint8_t kActionTypes = 13;           // types 0-12
inline constexpr uint8_t kActionParameterStride = 3;  // two digits and ","

// What a type takes: the number of parameters (0-2) and the highest value of each (the lowest
// is 01).
struct ActionRule {
    uint8_t Parameters;
    uint8_t FirstMax;
    uint8_t SecondMax;
};
using ActionRules = ActionRule[kActionTypes];

// Codes 601, 614 and 616: types 1, 4, 10 and 12 take one parameter, types 2, 3, 5 and 6 two,
// the others none; every parameter is 01-14.
inline constexpr ActionRules kActionGrammar = {
    {0, 0, 0}, {1, 14, 0}, {2, 14, 14}, {2, 14, 14}, {1, 14, 0}, {2, 14, 14}, {2, 14, 14},
    {0, 0, 0}, {0, 0, 0},  {0, 0, 0},   {1, 14, 0},  {0, 0, 0},  {1, 14, 0},
};

// A parsed action; a parameter the type does not take is 0.
struct Action {
    uint8_t Type;
    uint8_t First;
    uint8_t Second;
};

inline uint8_t ActionParameters(const ActionRules& rules, uint8_t type) {
    return type < kActionTypes ? rules[type].Parameters : 0;
}

// The type (two digits, lowestType to 12) at field column typeColumn, the parameters at the next
// two fields. A parameter the type takes must be given within its range; the first field the
// type does not take must be blank. False when the entry is refused.
inline bool ParseAction(const TerminalWork* r, uint8_t typeColumn, uint8_t lowestType,
                        const ActionRules& rules, Action* out) {
    const uint32_t type = ParseWideAt(r, typeColumn, 2, lowestType, kActionTypes - 1);
    if (type == kWideRefused) return false;
    const ActionRule& rule = rules[type];
    const uint8_t firstColumn = static_cast<uint8_t>(typeColumn + kActionParameterStride);
    const uint8_t secondColumn = static_cast<uint8_t>(firstColumn + kActionParameterStride);
    Action a{static_cast<uint8_t>(type), 0, 0};
    if (rule.Parameters >= 1) {
        const uint32_t first = ParseWideAt(r, firstColumn, 2, 1, rule.FirstMax);
        if (first == kWideRefused) return false;
        a.First = static_cast<uint8_t>(first);
    }
    if (rule.Parameters == 2) {
        const uint32_t second = ParseWideAt(r, secondColumn, 2, 1, rule.SecondMax);
        if (second == kWideRefused) return false;
        a.Second = static_cast<uint8_t>(second);
    }
    if (rule.Parameters == 0 && !IsFieldBlank(r, firstColumn)) return false;
    if (rule.Parameters == 1 && !IsFieldBlank(r, secondColumn)) return false;
    *out = a;
    return true;
}

// The type, ",", the first parameter, ",", the second, each as two digits; a parameter that the
// type does not take leaves its field empty.
inline void AppendAction(TerminalWork* r, const Action& a, uint8_t parameters) {
    AppendNumber(r, a.Type, 2, 10);
    AppendComma(r);
    if (parameters >= 1) AppendNumber(r, a.First, 2, 10);
    AppendComma(r);
    if (parameters == 2) AppendNumber(r, a.Second, 2, 10);
}
