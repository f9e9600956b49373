// The link's key stream: its definition (so that a unit can be written against it) and the
// discipline both ends depend on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/link/link_cipher.h"

namespace net {
namespace {

std::string Apply(LinkCipher& cipher, bool send, std::string bytes) {
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    if (send)
        cipher.SendEncrypt(data, bytes.size());
    else
        cipher.RecvDecrypt(data, bytes.size());
    return bytes;
}

TEST(LinkCipher, KeyLayoutFollowsTheChaCha20Definition) {
    // Key 00..1f, PC-to-unit counter 1 and nonce 00 00 00 09 00 00 00 4a 00 00 00 00: the first
    // key-stream block of the published ChaCha20 block-function example.
    LinkKey key{};
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
    const uint8_t pcToUnit[16] = {1, 0, 0, 0, 0, 0, 0, 0x09, 0, 0, 0, 0x4a, 0, 0, 0, 0};
    std::memcpy(key.data() + 32, pcToUnit, 16);
    LinkCipher pc;
    ASSERT_TRUE(pc.Start(key, LinkCipher::Side::Pc));
    std::string stream = Apply(pc, true, std::string(16, '\0'));
    const uint8_t expected[16] = {0x10, 0xf1, 0xe7, 0xe4, 0xd1, 0x3b, 0x59, 0x15,
                                  0x50, 0x0f, 0xdd, 0x1f, 0xa3, 0x20, 0x71, 0xc4};
    EXPECT_EQ(std::memcmp(stream.data(), expected, 16), 0);
    // The unit deciphers what the PC sent with the same stream (bytes 32-47).
    LinkCipher unit;
    ASSERT_TRUE(unit.Start(key, LinkCipher::Side::Unit));
    EXPECT_EQ(Apply(unit, false, stream), std::string(16, '\0'));
}

TEST(LinkCipher, DirectionsAreSeparateContinuousStreams) {
    LinkKey key{};
    LinkCipher pc, unit;
    ASSERT_TRUE(pc.KeyCreate(key));
    ASSERT_TRUE(unit.Start(key, LinkCipher::Side::Unit));
    std::string text = "GET /dset-000.txt HTTP/1.1\r\nHost: unit\r\n\r\n";
    // Enciphered in one block, deciphered one byte at a time: the same stream.
    std::string wire = Apply(pc, true, text);
    std::string back;
    for (char c : wire) back += Apply(unit, false, std::string(1, c));
    EXPECT_EQ(back, text);
    // The unit's replies use the other half of the key.
    std::string reply = Apply(unit, true, text);
    EXPECT_NE(reply, wire);
    EXPECT_EQ(Apply(pc, false, reply), text);
}

TEST(LinkCipher, OneByteTwiceOrSkippedCorruptsTheRest) {
    LinkKey key{};
    LinkCipher pc;
    ASSERT_TRUE(pc.KeyCreate(key));
    std::string text(200, 'x');
    std::string wire = Apply(pc, true, text);
    struct Case {
        const char* What;
        int Extra;  // bytes passed through the receiving stream beyond the wire (+1) or missed (-1)
    } cases[] = {{"deciphered twice", 1}, {"skipped", -1}};
    for (const Case& c : cases) {
        LinkCipher unit;
        ASSERT_TRUE(unit.Start(key, LinkCipher::Side::Unit));
        std::string head = Apply(unit, false, wire.substr(0, 10));
        EXPECT_EQ(head, text.substr(0, 10));
        if (c.Extra > 0) Apply(unit, false, wire.substr(10, 1));  // byte 10 a second time below
        std::string rest = Apply(unit, false, wire.substr(c.Extra > 0 ? 10 : 11));
        size_t same = 0;
        for (size_t i = 0; i < rest.size(); ++i) same += rest[i] == 'x';
        EXPECT_LT(same, rest.size() / 4) << c.What;  // about 1 in 256 by chance
    }
}

TEST(LinkCipher, EveryKeyIsNewAndStoppedCipherPassesBytes) {
    LinkKey first{}, second{};
    LinkCipher a, b;
    ASSERT_TRUE(a.KeyCreate(first));
    ASSERT_TRUE(b.KeyCreate(second));
    EXPECT_NE(first, second);
    EXPECT_TRUE(a.Active());
    a.KeyDestroy();
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(Apply(a, true, "plain"), "plain");
}

}  // namespace
}  // namespace net
