// Factory defaults of the system-data image.
#pragma once

#include <cstdint>

// Factory maintenance password of program code 000: four dial characters, stored as DialDigits
// (high nibble first) in bytes 28-29 of g_SystemValues3. Never written to a trace or a log.
inline constexpr char kFactoryMaintenancePassword[] = "7350";
// Factory value of program code 083, stored the same way in bytes 30-31.
inline constexpr char kFactoryCode083Value[] = "0000";
// Value that SetFixedDefaultBytes(1) writes into bytes 28-32 of g_SystemValues114.
inline constexpr uint8_t kFixedDefaultBytes[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Writes the factory content into the cleared image, except what the later start-up steps write
// themselves (validity markers, key assignments, capacity mode, name index, slot tables, the
// fixed LAN port and the byte of g_Area126).
void ApplyFactoryDefaults();
// Default numbers of the terminals in g_PortNumbers: 101-148, 157-158 and 301-378.
void ApplyDefaultNumbering();
// Mode 1 writes kFixedDefaultBytes into bytes 28-32 of g_SystemValues114; other modes nothing.
void SetFixedDefaultBytes(uint8_t mode);

// Four dial characters ("0"-"9") as two DialDigits bytes, high nibble first ("0" is 0xA).
constexpr uint16_t PackFourDialDigits(const char* text) {
    uint16_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t d = text[i] == '0' ? 0x0A : static_cast<uint8_t>(text[i] - '0');
        packed = static_cast<uint16_t>((packed << 4) | d);
    }
    return packed;  // first byte in bits 15-8
}
