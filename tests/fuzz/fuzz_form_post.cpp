// Arbitrary form bodies through the form post decoder on the factory image: no crash and no
// access outside the image (the sanitizers), and a body whose command values are all refused
// changes nothing of the image, the speed-dial copies or their flags.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/speed_dial_store.h"
#include "net/web/form_post.h"
#include "tests/fuzz/fuzz_state.h"

namespace {

fuzzstate::Snapshot g_Factory;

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
    g_Factory.Take();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    g_Factory.Restore();
    g_PhoneBookDuplicateCheck = size > 0 && (data[0] & 1);
    const std::string refused = RefusedCommandValues(body);
    if (!refused.empty()) {
        net::DecodeFormPost(refused.c_str());
        if (!g_Factory.ImageUnchanged()) std::abort();
    }
    net::DecodeFormPost(body.c_str());
    return 0;
}
