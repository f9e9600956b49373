/*
 * Parses one HTTP request as its bytes arrive and helps answer it. HttpRequestFramer::Feed cuts
 * the input into CRLF-ended lines and passes each to TakeLine. TakeLine sends the first line to
 * ParseRequestLine, which fills Method, Target, the decoded Path and the query pairs, and sends
 * later lines to ParseHeaderLine. At the blank line, Content-Length decides whether a body of that
 * many bytes follows. Other functions map a decoded path onto a file below a canonical root, build
 * HTTP/1.0 response heads, and test whether Host, Origin or Referer names this server on its port.
 */
#include "net/http/http_request.h"
#include "platform/text.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace net {

namespace {

using platform::HexDigitValue;
using platform::Trim;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

struct HeaderPrefix {
    const char* Prefix;
    int Index;  // a known header, or one of the access headers below
};
// These values lie above any known-header index, so the switch can tell them apart from the slots
// of the Headers array.
constexpr int kCookieHeader = 100, kOriginHeader = 101, kRefererHeader = 102;
constexpr HeaderPrefix kHeaderPrefixes[] = {
    {"Date: ", kHeaderDate},
    {"Pragma: ", kHeaderPragma},
    {"Accept: ", kHeaderAccept},
    {"Accept-Charset: ", kHeaderAcceptCharset},
    {"Accept-Encoding: ", kHeaderAcceptEncoding},
    {"Accept-Language: ", kHeaderAcceptLanguage},
    {"Host: ", kHeaderHost},
    {"User-Agent: ", kHeaderUserAgent},
    {"Content-Encoding: ", kHeaderContentEncoding},
    {"Content-Length: ", kHeaderContentLength},
    {"Content-Type: ", kHeaderContentType},
    {"Cookie: ", kCookieHeader},
    {"Origin: ", kOriginHeader},
    {"Referer: ", kRefererHeader},
};

}  // namespace

// '+' becomes a space, and %XY is decoded only when two hex digits follow. A lone or malformed '%'
// stays as it is: "a%2Fb+c%zz" gives "a/b c%zz".
std::string UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                   HexDigitValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Letters, digits, "-._~" and '/' pass through unchanged. Every other byte becomes %XX in
// upper-case hex of its unsigned value, so a space becomes %20.
std::string UrlEncodePath(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '.' || u == '_' || u == '~' || u == '/') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

// The method is the text before the first space, and the target lies between the first and last
// spaces. With only one space, as in "GET /", the target is empty. The text after the last space
// is not checked. The result is false only when there is no space at all.
bool ParseRequestLine(std::string_view line, HttpRequestHead& head) {
    head.Query.clear();
    head.RequestLine = std::string(line);
    size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    size_t last = line.rfind(' ');
    head.Method = std::string(line.substr(0, first));
    std::string_view target = last > first ? line.substr(first + 1, last - first - 1) : std::string_view();
    head.Target = std::string(target);
    size_t question = target.find('?');
    if (question != std::string_view::npos) {
        // Query keeps the raw text, while Params receives the decoded pairs.
        head.Query = std::string(target.substr(question + 1));
        ParseQuery(head.Query, head.Params);
        target = target.substr(0, question);
    }
    // The path is decoded only after the '?' split, so an encoded %3F stays part of the path.
    head.Path = UrlDecode(target);
    return true;
}

void ParseHeaderLine(std::string_view line, HttpRequestHead& head) {
    for (const HeaderPrefix& row : kHeaderPrefixes) {
        size_t length = std::strlen(row.Prefix);
        // Matching is case-sensitive and needs the exact ": ", so "content-length: 5" or "Host:x"
        // is ignored. The first matching prefix ends the search.
        if (line.size() < length || line.compare(0, length, row.Prefix) != 0) continue;
        std::string value(Trim(line.substr(length)));
        switch (row.Index) {
            case kCookieHeader:
                head.Cookie = value;
                break;
            case kOriginHeader:
                head.Origin = value;
                break;
            case kRefererHeader:
                head.Referer = value;
                break;
            default:
                head.Params.SetKnownHeader(static_cast<unsigned>(row.Index), value);
                // The value is copied into Params first and only then moved into Headers.
                head.Headers[static_cast<size_t>(row.Index)] = std::move(value);
        }
        return;
    }
}

// Name and value are decoded after splitting on '&' and '=', so encoded separators stay inside
// them. A piece without '=' is dropped: "a=1&b&c=" keeps a=1 and c with an empty value.
void ParseQuery(std::string_view query, CHttpParamStore& store) {
    while (true) {
        size_t amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        size_t equals = piece.find('=');
        if (equals != std::string_view::npos)
            store.AddParam(UrlDecode(piece.substr(0, equals)), UrlDecode(piece.substr(equals + 1)));
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
}

std::optional<size_t> ParseContentLength(std::string_view value, size_t limit) {
    value = Trim(value);
    // After trimming, only 1-10 plain digits are accepted, with no sign. A value above `limit`
    // also gives nullopt.
    if (value.empty() || value.size() > 10) return std::nullopt;
    size_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    if (n > limit) return std::nullopt;
    return n;
}

// Returns the number of bytes consumed. Feeding stops at Complete or Failed, so bytes beyond the
// body are left to the caller.
size_t HttpRequestFramer::Feed(const char* data, size_t size) {
    size_t used = 0;
    while (used < size) {
        if (m_State == State::Complete || m_State == State::Failed) break;
        if (m_State == State::Body) {
            // Body bytes are copied in bulk, never more than the declared length still needs.
            size_t take = std::min(size - used, m_Head.ContentLength - m_Body.size());
            m_Body.append(data + used, take);
            used += take;
            if (m_Body.size() == m_Head.ContentLength) m_State = State::Complete;
            continue;
        }
        char c = data[used++];
        // Only CR followed by LF ends a line. A lone LF stays inside the line.
        if (c == '\n' && !m_Line.empty() && m_Line.back() == '\r') {
            m_Line.pop_back();
            std::string line = std::move(m_Line);
            // The clear gives m_Line a defined empty state after the move.
            m_Line.clear();
            TakeLine(line);
            continue;
        }
        m_Line.push_back(c);
        // Too long once the line holds more characters than allowed, a final CR aside.
        size_t limit = m_State == State::RequestLine ? kMaxRequestLineChars : kMaxHeaderLineChars;
        // With a limit of 8, a ninth character is allowed only if it is the CR before the LF. A
        // tenth always fails.
        if (m_Line.size() > limit + 1 || (m_Line.size() == limit + 1 && m_Line.back() != '\r'))
            Fail(m_State == State::RequestLine ? 414 : 400);
    }
    return used;
}

void HttpRequestFramer::TakeLine(std::string_view line) {
    if (m_State == State::RequestLine) {
        if (!ParseRequestLine(line, m_Head)) {
            Fail(0);
            return;
        }
        m_State = State::Headers;
        return;
    }
    if (!line.empty()) {
        ParseHeaderLine(line, m_Head);
        return;
    }
    // End of the head: the body's framing.
    const std::string& length = m_Head.Headers[kHeaderContentLength];
    // Without Content-Length, the request has no body and completes here.
    if (length.empty()) {
        m_State = State::Complete;
        return;
    }
    std::optional<size_t> n = ParseContentLength(length, m_BodyLimit);
    if (!n) {
        Fail(400);
        return;
    }
    m_Head.HasContentLength = true;
    m_Head.ContentLength = *n;
    m_Body.reserve(*n);
    m_State = *n == 0 ? State::Complete : State::Body;
}

std::string CanonicalRoot(const std::string& root) {
    // The path is resolved through symlinks. An empty result on failure makes ResolveUnderRoot
    // refuse every path.
    char* real = ::realpath(root.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out(real);
    std::free(real);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::optional<std::string> ResolveUnderRoot(const std::string& root, std::string_view path,
                                            std::string_view indexPage) {
    if (root.empty() || path.size() > kMaxPathChars) return std::nullopt;
    std::string relative(path);
    for (char& c : relative) {
        // NUL and ':' refuse the path, and backslashes count as separators.
        if (c == '\0' || c == ':') return std::nullopt;
        if (c == '\\') c = '/';
    }
    size_t start = 0;
    // Each '/'-separated segment is checked, including the last one. "a/../b" is refused, while
    // "a..b" is allowed.
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        std::string_view segment = std::string_view(relative).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "..") return std::nullopt;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // An empty path, or one ending in '/', gets the index page appended: "docs/" becomes "docs/" +
    // indexPage.
    if (relative.empty() || relative.back() == '/') relative += indexPage;
    std::string full = root + "/" + relative;
    // realpath fails for a file that does not exist, and it resolves symlinks before the prefix
    // test.
    char* real = ::realpath(full.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string resolved(real);
    std::free(real);
    // The result must be longer than root and continue it with '/'. So "/srv/www2/x" is not under
    // "/srv/www", and the root itself is refused. The caller must pass a root already trimmed by
    // CanonicalRoot.
    if (resolved.size() <= root.size() || resolved.compare(0, root.size(), root) != 0 ||
        (root != "/" && resolved[root.size()] != '/'))
        return std::nullopt;
    return resolved;
}

bool IsPageScriptPath(std::string_view path) {
    // Each test looks for the substring anywhere in the path, not only in the file extension.
    return Contains(path, ".js") && !Contains(path, "common") && !Contains(path, "menu");
}

std::string ScriptPageName(std::string_view path) {
    std::string name(path);
    for (char& c : name)
        if (c == '\\') c = '/';
    for (const char* folder : {"/hoshu/", "/system/", "/user/"}) {
        size_t at;
        while ((at = name.find(folder)) != std::string::npos) name.erase(at, std::strlen(folder) - 1);
    }
    return GeneratedPageKey(name);
}

std::string GeneratedPageKey(std::string_view path) {
    std::string key;
    for (char c : path)
        if (c != '/' && c != '\\') key.push_back(c);
    return key;
}

int ContentTypeCode(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return 6;
    // The extension is taken after the last dot and compared case-sensitively, so ".jpg" or
    // ".HTML" gives 6.
    std::string_view ext = fileName.substr(dot);
    if (ext == ".txt") return 1;
    if (ext == ".html" || ext == ".htm") return 2;
    if (ext == ".gif") return 3;
    if (ext == ".jpeg") return 4;
    if (ext == ".bmp") return 5;
    return 6;
}

const char* ContentTypeText(int code) {
    switch (code) {
        case 1:
            return "text/plain";
        case 2:
            return "text/html";
        case 3:
            return "image/gif";
        case 4:
            return "image/jpeg";
        case 5:
            return "image/bmp";
        case 7:
            return "application/x-www-form-urlencoded";
        // Codes without a case, including 6, give application/octet-stream.
        default:
            return "application/octet-stream";
    }
}

const char* StatusText(int status) {
    switch (status) {
        case 201:
            return "201 Created";
        case 202:
            return "202 Accepted";
        case 204:
            return "204 No Content";
        case 300:
            return "300 Multiple Choices";
        case 301:
            return "301 Moved Permanently";
        case 302:
            return "302 Moved Temporarily";
        case 303:
            return "303 See Other";
        case 304:
            return "304 Not Modified";
        case 400:
            return "400 Bad Request";
        case 401:
            return "401 Unauthorized";
        case 403:
            return "403 Forbidden";
        case 404:
            return "404 Not Found";
        case 414:
            return "414 Request-URI Too Long";
        case 500:
            return "500 Internal Server Error";
        case 501:
            return "501 Not Implemented";
        case 502:
            return "502 Bad Gateway";
        case 503:
            return "503 Service Unavailable";
        // Any status not listed, including 0 and 200, gives "200 OK".
        default:
            return "200 OK";
    }
}

std::string FormatHttpDate(std::time_t when) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[40];
    // Fixed English names keep the date independent of the locale. The % 7 and % 12 keep the table
    // indexes in range.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7], tm.tm_mday,
                  kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string FormatResponseHeader(int status, int contentType, uint64_t length, std::string_view serverName,
                                 const std::vector<std::string>& extraLines, std::time_t when) {
    std::string out = "HTTP/1.0 ";
    out += StatusText(status);
    out += "\r\nDate: " + FormatHttpDate(when) + "\r\nServer: ";
    out += serverName;
    out += "\r\n";
    // Content-Type and Content-Length are sent only for a nonzero length. Each extra line gets its
    // CRLF added here, and Cache-Control is always the last header.
    if (length > 0) {
        out += "Content-Type: ";
        out += ContentTypeText(contentType);
        out += "\r\nContent-Length: " + std::to_string(length) + "\r\n";
    }
    for (const std::string& line : extraLines) out += line + "\r\n";
    out += "Cache-Control: no-cache\r\n\r\n";
    return out;
}

bool IsOwnHost(std::string_view host, int port) {
    std::string suffix = ":" + std::to_string(port);
    // The comparison is exact and case-sensitive: "localhost:8080" matches on port 8080. A bare
    // name matches only when the port is 80.
    for (std::string_view name : {"127.0.0.1", "localhost", "[::1]"}) {
        if (host == std::string(name) + suffix) return true;
        if (port == 80 && host == name) return true;
    }
    return false;
}

bool IsOwnOrigin(std::string_view origin, int port) {
    constexpr std::string_view kScheme = "http://";
    return origin.substr(0, kScheme.size()) == kScheme && IsOwnHost(origin.substr(kScheme.size()), port);
}

bool IsOwnReferer(std::string_view referer, int port) {
    constexpr std::string_view kScheme = "http://";
    if (referer.substr(0, kScheme.size()) != kScheme) return false;
    std::string_view rest = referer.substr(kScheme.size());
    size_t slash = rest.find('/');
    return slash != std::string_view::npos && IsOwnHost(rest.substr(0, slash), port);
}

std::string CookieValue(std::string_view cookies, std::string_view name) {
    while (!cookies.empty()) {
        size_t semi = cookies.find(';');
        std::string_view piece = Trim(cookies.substr(0, semi));
        size_t equals = piece.find('=');
        // The first exact name match wins, and its value is returned undecoded. A missing cookie
        // and an empty value both give an empty string.
        if (equals != std::string_view::npos && piece.substr(0, equals) == name)
            return std::string(piece.substr(equals + 1));
        if (semi == std::string_view::npos) break;
        cookies = cookies.substr(semi + 1);
    }
    return {};
}

}  // namespace net
