// Arbitrary texts through the URL and Base64 decoders (and back through the encoders): no crash,
// results no longer than the input allows, and every encoded text decodes to what was encoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/startup.h"
#include "files/install_layers.h"
#include "net/link/text_codec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallDataLayers();
    InitDataImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string url = net::CTextCodec::UrlDecode(text);
    if (url.size() > size) std::abort();
    const std::string base64 = net::CTextCodec::DecodeBase64(text);
    if (base64.size() > (size + 3) / 4 * 3) std::abort();
    if (net::CTextCodec::DecodeBase64(net::CTextCodec::EncodeBase64(text)) != text) std::abort();
    if (net::CTextCodec::UrlDecode(net::CTextCodec::UrlEncode(text)) != text) std::abort();
    (void)net::CTextCodec::ShiftJisToJis(text);
    return 0;
}
