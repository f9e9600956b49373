// Speed-dial store state that the start-up sets: the duplicate-number check and the 50 station
// use lists. The speed-dial store keeps them; until it is wired in, they live here.
#pragma once

#include <cstdint>

inline constexpr int kStationUseLists = 50;
inline constexpr int kStationUseSlots = 30;

struct StationUseList {
    int32_t Entries[kStationUseSlots];  // speed-dial entry numbers, -1 = free slot
    int32_t Count;
};

namespace phone_book_port {
inline int32_t g_PhoneBookDuplicateCheck = 0;
inline StationUseList g_StationUseLists[kStationUseLists] = {};
}  // namespace phone_book_port
using phone_book_port::g_PhoneBookDuplicateCheck;
using phone_book_port::g_StationUseLists;
