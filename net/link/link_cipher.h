// The link cipher: the key stream that the main-unit link runs over every byte after the first
// request. It stands in for the main unit's own cipher and keeps nothing secret (its key goes to
// the unit in clear on the first connection); it only keeps both ends' streams in step.
//
// The 64-byte key: bytes 0-31 are a ChaCha20 key, bytes 32-47 the 16-byte initial counter and
// nonce of the PC-to-unit stream, bytes 48-63 those of the unit-to-PC stream. Each direction is
// one continuous key stream over every byte in wire order, so every byte must be passed exactly
// once, in order, by the call that sends or receives it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/http/tcp_socket.h"

namespace net {

using LinkKey = std::array<uint8_t, 64>;

class LinkCipher : public SocketCipher {
public:
    // Which end of the link this object is: the PC enciphers with the PC-to-unit stream and
    // deciphers with the unit-to-PC stream, the unit the other way round.
    enum class Side { Pc, Unit };

    LinkCipher();
    ~LinkCipher() override;
    LinkCipher(const LinkCipher&) = delete;
    LinkCipher& operator=(const LinkCipher&) = delete;

    // Fills `key` with a new key from the system's random source and starts both streams for the
    // PC side. False (and the cipher stopped) when no random bytes or no cipher context could be had.
    bool KeyCreate(LinkKey& key);
    // Starts both streams from a given key, for the given side.
    bool Start(const LinkKey& key, Side side);
    // Ends the session's streams and wipes their state.
    void KeyDestroy();
    bool Active() const;

    // In place; nothing happens while the cipher is not active.
    void SendEncrypt(uint8_t* data, size_t length) override;
    void RecvDecrypt(uint8_t* data, size_t length) override;

private:
    struct Streams;
    std::unique_ptr<Streams> m_Streams;
};

}  // namespace net
