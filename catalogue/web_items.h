// Web items: settings the web pages read straight from the system-data image rather than through
// a maintenance command. An item is a numbered path to one value of an image area, described by
// steps that turn the item's subscripts (station, index, key ...) into an address, a byte length
// or a bit position; a converter turns the located bytes into page text.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr unsigned kWebItemSlots = 74;  // item numbers 0-73
inline constexpr unsigned kWebItemMaxSteps = 6;

// Location modes.
inline constexpr uint8_t kWebItemLocate = 0;
inline constexpr uint8_t kWebItemRead = 1;
inline constexpr uint8_t kWebItemWrite = 2;

struct WebItemStep;

struct WebItemLocation {
    uint8_t Mode = kWebItemLocate;
    char* Text = nullptr;   // the output text
    uint16_t TextSize = 0;  // output size going in, produced length coming out
    const uint8_t* Address = nullptr;
    uint16_t Length = 2;  // bytes of a text or number leaf, bit width of a bit-field leaf
    uint16_t BitPosition = 0;
    const WebItemStep* Leaf = nullptr;
    uint16_t LeafBytes = 0;  // bytes the leaf covers at Address (wholly inside the item's area)
};

// 0 done, -1 refused; nothing in locate mode.
using WebItemConverter = int (*)(WebItemLocation& location);

// Step kinds: 0 subscript step, the only or last alternative; 1 subscript step with an alternative
// after it; 2 text leaf; 3 number leaf of 1-4 bytes; 4-35 bit field of (kind - 3) bits; 36 and
// more an array of bit fields of (kind - 35) bits indexed by the subscript. A step whose low is
// above its high checks no range and subtracts nothing.
struct WebItemStep {
    uint8_t Kind;
    uint16_t Low;
    uint16_t High;
    uint16_t Offset;
    uint16_t Length;  // byte length of a leaf, stride of a subscript step
    uint16_t Bits;    // low byte: bit position
    const char* Format;
    WebItemConverter Convert;
};

// Start of the item's image area and its size: a location whose bytes are not wholly inside it
// yields nothing.
struct WebItemDescriptor {
    const uint8_t* Area;
    uint32_t AreaSize;
    uint8_t StepCount;
    WebItemStep Steps[kWebItemMaxSteps];
};

// Empty slots are nullptr.
extern const WebItemDescriptor* const g_WebItems[kWebItemSlots];

// 1 found, 0 not found.
int LocateWebItem(unsigned item, const uint16_t* subscripts, unsigned count, WebItemLocation* location);

// The item's text in `output` (not NUL-terminated); its length, 0 when nothing was written.
unsigned GetWebItemText(unsigned item, const uint16_t* subscripts, unsigned count, char* output,
                        unsigned size);

// Hooks of the page tokens 'v' and 't'; they deliver nothing.
unsigned GetVItemText(unsigned number, unsigned width, char* output, unsigned size);
unsigned GetTItemText(unsigned number, unsigned width, char* output, unsigned size);

int CopyRawItem(WebItemLocation& location);
int ConvertDialDigitItem(WebItemLocation& location);
int ConvertShiftJisItem(WebItemLocation& location);
int ConvertAsciiItem(WebItemLocation& location);
int ConvertReadOnlyDigitItem(WebItemLocation& location);
