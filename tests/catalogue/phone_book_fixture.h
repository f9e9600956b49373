// A factory image with empty working copies, fresh station use lists and the duplicate check on,
// in the layout of the test's parameter; text records built by field.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "engine/speed_dial_area.h"
#include "engine/startup.h"

namespace phone_book_fixture {

enum class Layout { Large, Small };

// Names each instantiation of the parameterized suite after its layout, so the generated test
// names end in Large or Small.
inline std::string LayoutName(const ::testing::TestParamInfo<Layout>& info) {
    return info.param == Layout::Large ? "Large" : "Small";
}

inline void UseLayout(Layout layout) {
    // Only the low two bits of the first capacity-mode byte are replaced, 2 for the small layout
    // and 0 for the large; the other six bits keep what the image holds.
    g_CapacityMode[0] = static_cast<uint8_t>((g_CapacityMode[0] & ~0x03) | (layout == Layout::Small ? 2 : 0));
}

inline void ResetPhoneBooks() {
    // The image is rebuilt first; the working copies, pending-use bytes, station lists and
    // duplicate bookkeeping are then cleared so no state from an earlier test carries over.
    InitDataImage();
    std::memset(g_SpeedDialCopyA, 0, sizeof g_SpeedDialCopyA);
    std::memset(g_SpeedDialCopyB, 0, sizeof g_SpeedDialCopyB);
    std::memset(g_SpeedDialPendingUse, 0, sizeof g_SpeedDialPendingUse);
    ResetStationUseLists();
    g_PhoneBookDuplicateCheck = 1;
    g_SpeedDialUsageError = 0;
    g_SpeedDialUsageErrorEntry = 0;
    g_SpeedDialDuplicateCount = 0;
    std::memset(g_SpeedDialDuplicatePair, 0, sizeof g_SpeedDialDuplicatePair);
}

// A text record; the trunk group is the binary value a store takes.
inline SpeedDialText Text(const std::string& number, const std::string& reading = "",
                          const std::string& name = "", const std::string& use = "",
                          const std::string& group = "", uint8_t trunk = 0) {
    SpeedDialText r{};
    // Each field is copied up to its own size and no further: a string as long as the field fills
    // it with no NUL, a longer one is cut, and a shorter one leaves the zero fill of r{}.
    std::memcpy(r.Number, number.data(), std::min(number.size(), sizeof r.Number));
    std::memcpy(r.Reading, reading.data(), std::min(reading.size(), sizeof r.Reading));
    std::memcpy(r.Name, name.data(), std::min(name.size(), sizeof r.Name));
    std::memcpy(r.Use, use.data(), std::min(use.size(), sizeof r.Use));
    std::memcpy(r.Group, group.data(), std::min(group.size(), sizeof r.Group));
    r.TrunkGroup = static_cast<char>(trunk);
    return r;
}

inline uint8_t* Stored(uint8_t* area, unsigned entry) {
    return area + entry * kSpeedDialRecordSize;
}
inline std::string Bytes(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}
inline std::string Field(const char* p, size_t n) {
    return std::string(p, strnlen(p, n));
}

inline uint8_t Store(unsigned entry, SpeedDialText r) {
    return StoreSpeedDial(static_cast<uint16_t>(entry), r);
}
inline uint8_t Staged(unsigned entry, SpeedDialText r) {
    return StoreSpeedDialStaged(static_cast<uint16_t>(entry), r, 0);
}
inline SpeedDialText Read(uint8_t (*reader)(uint16_t, SpeedDialText&), unsigned entry) {
    SpeedDialText r;
    // Filling the record with 0x55 first lets a check spot any field the reader left unwritten,
    // instead of a zero that could pass for an empty field.
    std::memset(&r, 0x55, sizeof r);
    EXPECT_EQ(reader(static_cast<uint16_t>(entry), r), 1) << entry;
    return r;
}

inline int StationCount(unsigned station) {
    // Stations up to 148 map from list 0 onward (101 gives 0, 148 gives 47) and higher stations
    // shift by 109, so 157 gives 48.
    return g_StationUseLists[station <= 148 ? station - 101 : station - 109].Count;
}

class PhoneBookTest : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        ResetPhoneBooks();
        // The layout is applied after the reset, so the rebuilt image carries the parameter's
        // bits.
        UseLayout(GetParam());
    }
    bool Small() const { return GetParam() == Layout::Small; }
};

}  // namespace phone_book_fixture
