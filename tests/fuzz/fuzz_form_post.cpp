// Arbitrary form bodies through the form post decoder on the factory image: no crash and no
// access outside the image (the sanitizers), and a body whose command values are all refused
// changes no area of the image.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "files/install_layers.h"
#include "net/web/form_post.h"

namespace {

uint64_t ImageHash() {
    uint64_t h = 1469598103934665603ull;
    for (unsigned e = 0; e < kAreaEntries; ++e) {
        const uint8_t* p = g_AreaDirectory.Start[e];
        for (uint32_t k = 0; p != nullptr && k < g_AreaDirectory.Size[e]; ++k) h = (h ^ p[k]) * 1099511628211ull;
    }
    return h;
}

uint64_t g_FactoryHash = 0;

// The 'h' pairs of the body, each value led by a "*" that no command value may hold.
std::string RefusedCommandValues(std::string_view body) {
    std::string out;
    size_t at = 0;
    while (at <= body.size()) {
        const size_t amp = std::min(body.find('&', at), body.size());
        const std::string_view part = body.substr(at, amp - at);
        const size_t eq = part.find('=');
        if (!part.empty() && part[0] == 'h' && eq != std::string_view::npos) {
            out += part.substr(0, eq + 1);
            out += "%2A";
            out += part.substr(eq + 1);
            out += '&';
        }
        at = amp + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallDataLayers();
    InitDataImage();
    g_FactoryHash = ImageHash();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    InitDataImage();
    g_PhoneBookDuplicateCheck = size > 0 && (data[0] & 1);
    DecodeFormPost(RefusedCommandValues(body).c_str());
    if (ImageHash() != g_FactoryHash) std::abort();
    DecodeFormPost(body.c_str());
    return 0;
}
