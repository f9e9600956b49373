/*
 * Parses the item names that the web-setting pages use: fixed-width numbers read from a position,
 * the trailing value digit, the command part, the code digits, whether a posted name is well
 * formed, and the READ command head of an "h" name. Each function works on the name alone and
 * keeps no state.
 */
#include "net/web/item_names.h"

#include "platform/text.h"

namespace net {

using platform::IsDigit;

// Stops early at a non-digit or at the end: "m070_0009n1" read from 5 with 4 digits gives 9 and
// leaves `at` at 9.
int ScanItemNumber(std::string_view name, size_t& at, int digits) {
    int value = 0;
    for (int k = 0; k < digits && at < name.size() && IsDigit(name[at]); ++k, ++at)
        value = value * 10 + (name[at] - '0');
    return value;
}

int ItemValueDigit(std::string_view name) {
    if (name.size() < 2 || name[name.size() - 2] != 'n' || !IsDigit(name.back())) return -1;
    return name.back() - '0';
}

std::string_view ItemCommandPart(std::string_view name) {
    return name.substr(0, name.find('n'));
}

std::string_view ItemCodeDigits(std::string_view name) {
    size_t end = 1;
    while (end < name.size() && IsDigit(name[end])) ++end;
    return name.substr(1, end - 1);
}

bool IsItemName(std::string_view name) {
    size_t at = 1;
    if (name.size() < 2 || !IsDigit(name[at])) return false;
    while (at < name.size() && IsDigit(name[at])) ++at;
    while (at < name.size() && name[at] == '_') {
        if (++at >= name.size() || !IsDigit(name[at])) return false;
        while (at < name.size() && IsDigit(name[at])) ++at;
        if (at < name.size() && name[at] == 's') ++at;
    }
    if (at == name.size()) return true;
    // After the index fields only an "n" with one digit 1-6 may follow: "h009_101sn3" passes,
    // "h001_2n7" does not.
    return name.size() == at + 2 && name[at] == 'n' && name[at + 1] >= '1' && name[at + 1] <= '6';
}

ItemReadCommand SplitItemReadCommand(std::string_view name) {
    ItemReadCommand command;
    command.Head = "*";
    // Starts after the kind letter and skips "_" and any other unlisted character, so "h013_05sn1"
    // gives the head "*01305#" and value digit 1.
    for (size_t at = 1; at < name.size(); ++at) {
        const char c = name[at];
        if (IsDigit(c)) {
            command.Head += c;
        } else if (c == 's') {
            command.Head += '#';
        } else if (c == 'n') {
            command.EndedByValueDigit = true;
            command.ValueDigit = at + 1 < name.size() && IsDigit(name[at + 1]) ? name[at + 1] - '0' : 0;
            break;
        } else if (c == ' ' || c == '"') {
            break;
        }
    }
    return command;
}

}  // namespace net
