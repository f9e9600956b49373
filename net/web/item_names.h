// The item names of the web-setting pages, as the page data script reads them, the pages post
// them and the form filler fills them: a kind letter ('h' a command, 'i' a key, 'm' and 's' a
// speed-dial or extension entry, 't' an extension text), the code or item number, index fields of
// "_" and digits each with an optional "s", and an optional "n" with one value digit.
//
//   h001_2   h013_05s   h009_101sn3   m070_0009n1   m081_101n2   i92_101_01n1
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace net {

// Up to `digits` decimal digits of `name` from `at` on, as "%0Nd" reads them (0 when there are
// none); `at` moves past them.
int ScanItemNumber(std::string_view name, size_t& at, int digits);
inline int ItemNumberAt(std::string_view name, size_t at, int digits) {
    return ScanItemNumber(name, at, digits);
}

// The entry of a speed-dial name ("m070_0009n1": four digits after the code) and the port of an
// extension name ("m081_101n2": three digits).
inline int ItemEntry(std::string_view name) {
    return ItemNumberAt(name, 5, 4);
}
inline int ItemPort(std::string_view name) {
    return ItemNumberAt(name, 5, 3);
}

// The digit 0-9 of a name that ends in "n" and a digit, else -1.
int ItemValueDigit(std::string_view name);

// The name up to its first "n": the part that names the command (all of it without an "n").
std::string_view ItemCommandPart(std::string_view name);

// The run of digits after the kind letter.
std::string_view ItemCodeDigits(std::string_view name);

// A name as the pages post it, with a value digit 1-6 when it has one. Anything else (a key
// character, an escape) names no item.
bool IsItemName(std::string_view name);

// The READ command of an 'h' name, without its closing "#": "*", then the name from its second
// character: digit runs are copied, "_" joins the next run without a separator, "s" writes "#";
// an "n", a blank, a double quote or the end of the name ends it.
struct ItemReadCommand {
    std::string Head;
    bool EndedByValueDigit = false;  // an "n" ended it
    int ValueDigit = 0;              // the digit after that "n", 0 when none
};
ItemReadCommand SplitItemReadCommand(std::string_view name);

}  // namespace net
