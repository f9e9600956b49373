// What the request worker learns about one request: the values of the eleven request headers it
// recognises and the name/value pairs of the query string.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

class CHttpParamStore {
public:
    static constexpr unsigned kKnownHeaders = 11;
    static constexpr int kMaxParams = 200;

    // Header values by index: 0 Date, 1 Pragma, 2 Accept, 3 Accept-Charset, 4 Accept-Encoding,
    // 5 Accept-Language, 6 Host, 7 User-Agent, 8 Content-Encoding, 9 Content-Length,
    // 10 Content-Type. An index above 10 is ignored.
    void SetKnownHeader(unsigned index, std::string_view text);
    std::string GetKnownHeader(unsigned index) const;

    // Appends a pair; with 200 pairs held it does nothing.
    void AddParam(std::string_view name, std::string_view value);
    // The value of the first pair named exactly `name`; empty when there is none.
    std::string GetParam(std::string_view name) const;
    int ParamCount() const { return m_ParamCount; }

private:
    struct Pair {
        std::string Name;
        std::string Value;
    };
    std::array<std::string, kKnownHeaders> m_Headers;
    int32_t m_ParamCount = 0;
    std::array<Pair, kMaxParams> m_Params;
};

}  // namespace net
