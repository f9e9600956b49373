/*
 * Implements the link's ChaCha20 key streams with OpenSSL. KeyCreate draws a 64-byte key from
 * getrandom and passes it to Start, which builds one encrypting context per direction from the
 * shared 32-byte key and that direction's 16-byte counter-and-nonce block. The Streams holder owns
 * both contexts, so KeyDestroy and the destructor end a session by resetting it. ChaCha20
 * enciphers and deciphers with the same XOR, so both SendEncrypt and RecvDecrypt use
 * EVP_EncryptUpdate on their own context, in place.
 */
#include "net/link/link_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <climits>

namespace net {

struct LinkCipher::Streams {
    EVP_CIPHER_CTX* Send = nullptr;
    EVP_CIPHER_CTX* Recv = nullptr;
    ~Streams() {
        EVP_CIPHER_CTX_free(Send);
        EVP_CIPHER_CTX_free(Recv);
    }
};

namespace {

// Returns a context set up for ChaCha20 with the 16-byte IV block, or null, after freeing the
// context, when setup fails.
EVP_CIPHER_CTX* StartStream(const uint8_t* key, const uint8_t* iv) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) return nullptr;
    if (EVP_EncryptInit_ex(ctx, EVP_chacha20(), nullptr, key, iv) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

void Apply(EVP_CIPHER_CTX* ctx, uint8_t* data, size_t length) {
    if (ctx == nullptr) return;
    while (length > 0) {
        // EVP_EncryptUpdate takes an int length, so longer buffers go in pieces of at most INT_MAX
        // / 2 bytes; the stream position carries over between calls, so the result equals one pass
        // over the whole buffer.
        int piece = length > static_cast<size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(length);
        int out = 0;
        EVP_EncryptUpdate(ctx, data, &out, data, piece);
        data += piece;
        length -= static_cast<size_t>(piece);
    }
}

}  // namespace

LinkCipher::LinkCipher() = default;
LinkCipher::~LinkCipher() {
    KeyDestroy();
}

bool LinkCipher::KeyCreate(LinkKey& key) {
    KeyDestroy();
    size_t got = 0;
    while (got < key.size()) {
        ssize_t n = getrandom(key.data() + got, key.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A failed draw wipes the partly filled key before reporting failure.
            OPENSSL_cleanse(key.data(), key.size());
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return Start(key, Side::Pc);
}

bool LinkCipher::Start(const LinkKey& key, Side side) {
    KeyDestroy();
    auto streams = std::make_unique<Streams>();
    // Example: for Side::Pc the send stream uses bytes 32-47 and the receive stream bytes 48-63; a
    // Unit object swaps them, so one end's send stream matches the other end's receive stream.
    const uint8_t* pcToUnit = key.data() + 32;
    const uint8_t* unitToPc = key.data() + 48;
    streams->Send = StartStream(key.data(), side == Side::Pc ? pcToUnit : unitToPc);
    streams->Recv = StartStream(key.data(), side == Side::Pc ? unitToPc : pcToUnit);
    // On failure the local holder is dropped and m_Streams stays empty from the KeyDestroy above,
    // so Active reports false.
    if (streams->Send == nullptr || streams->Recv == nullptr) return false;
    m_Streams = std::move(streams);
    return true;
}

void LinkCipher::KeyDestroy() {
    m_Streams.reset();
}  // EVP_CIPHER_CTX_free wipes the state

bool LinkCipher::Active() const {
    return m_Streams != nullptr;
}

void LinkCipher::SendEncrypt(uint8_t* data, size_t length) {
    if (m_Streams) Apply(m_Streams->Send, data, length);
}

void LinkCipher::RecvDecrypt(uint8_t* data, size_t length) {
    if (m_Streams) Apply(m_Streams->Recv, data, length);
}

}  // namespace net
