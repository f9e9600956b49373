// Feeds arbitrary bytes, in arbitrary pieces, to the request framing of the web-setting server:
// request line, header lines, body by Content-Length, then the path rules and the re-encoded
// location of the parsed request.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/startup.h"
#include "files/install_layers.h"
#include "net/http/http_request.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallDataLayers();
    InitDataImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using net::HttpRequestFramer;
    if (size < 2) return 0;
    const size_t piece = (data[0] % 64) + 1;  // how the bytes arrive
    const size_t limit = data[1] * 4;         // a small body limit
    net::HttpRequestFramer framer(limit);
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    size_t left = size - 2, at = 0;
    while (left > 0) {
        size_t n = piece < left ? piece : left;
        size_t used = framer.Feed(bytes + at, n);
        if (used > n) __builtin_trap();
        if (used < n && framer.GetState() != HttpRequestFramer::State::Complete &&
            framer.GetState() != HttpRequestFramer::State::Failed)
            __builtin_trap();
        at += n;
        left -= n;
    }
    const net::HttpRequestHead& head = framer.Head();
    if (framer.GetState() == HttpRequestFramer::State::Failed) {
        int status = framer.FailStatus();
        if (status != 0 && status != 400 && status != 414) __builtin_trap();
    }
    if (framer.HeadDone()) {
        if (head.RequestLine.size() > net::kMaxRequestLineChars) __builtin_trap();
        if (head.HasContentLength && head.ContentLength > limit) __builtin_trap();
        if (framer.GetState() == HttpRequestFramer::State::Complete &&
            framer.Body().size() != head.ContentLength)
            __builtin_trap();
        const std::string location = net::UrlEncodePath(head.Path);
        for (char c : location)
            if (c == '\r' || c == '\n' || c == '\0' || c == ' ') __builtin_trap();
        // Nothing outside the (missing) root resolves.
        if (net::ResolveUnderRoot("/nonexistent-http-root", head.Path, "index.html")) __builtin_trap();
        (void)net::IsPageScriptPath(head.Path);
        (void)net::ScriptPageName(head.Path);
        (void)net::ContentTypeCode(head.Path);
        (void)net::CookieValue(head.Cookie, "mt_session_80");
        (void)net::IsOwnHost(head.Headers[net::kHeaderHost], 80);
        (void)net::IsOwnReferer(head.Referer, 80);
    }
    return 0;
}
