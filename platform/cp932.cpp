/*
 * Converts between Shift-JIS and UTF-8 by building a fresh iconv descriptor for each call and
 * running it over the whole input in 4 KiB output chunks. The strict conversions give nothing on
 * the first bad sequence, while the lossy one writes "?" for each bad byte and goes on.
 * Cp932CutLength finds a cut point by walking the text one character at a time.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// One conversion descriptor per call: iconv descriptors are not safe to share between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_Cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_Cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_Cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; with `lossy`, an unconvertible byte becomes "?" and the
    // conversion goes on one byte further.
    std::optional<std::string> Run(std::string_view input, bool lossy) {
        // iconv_open failed, so the strict calls give nothing and the lossy call gives an empty
        // string.
        if (m_Cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        std::string out;
        out.reserve(input.size() * 3 / 2 + 8);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_Cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (rc != static_cast<size_t>(-1)) continue;
            // E2BIG only means the chunk buffer filled; its bytes are already appended, so the
            // loop simply converts on.
            if (errno == E2BIG) continue;
            if (!lossy) return std::nullopt;
            out.push_back('?');
            // Skips one byte of a bad or incomplete sequence and resets the shift state so that
            // conversion restarts cleanly at the next byte.
            ++in;
            --inLeft;
            iconv(m_Cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // A null input flushes any final shift or reset sequence into the output.
        iconv(m_Cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        return out;
    }

private:
    iconv_t m_Cd;
};

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    return Converter("UTF-8", "CP932").Run(cp932, false);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    return Converter("CP932", "UTF-8").Run(utf8, false);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    return Converter("UTF-8", "CP932").Run(cp932, true).value_or(std::string());
}

// Lead bytes count as two bytes even if the text ends after them. For "A" followed by one
// double-byte character and a limit of 2, the loop stops at 1, because 1 + 2 > 2. A text shorter
// than the limit gives its own length.
size_t Cp932CutLength(std::string_view text, size_t limit) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + width > limit) break;
        i += width;
    }
    return i < limit ? i : limit;
}

}  // namespace platform
