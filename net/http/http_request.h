// The web-setting server's request parsing and response framing, as pure functions over bytes:
// URL decoding, the request line, the known header lines, the query, the body framing by
// Content-Length, the resolution of a request path under the document root, the content types
// and the response header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/http_param_store.h"

namespace net {

// "+" becomes a blank, "%" and two hexadecimal digits the byte they give; a "%" not followed by
// two hexadecimal digits stays as it is. Every other byte is copied.
std::string UrlDecode(std::string_view text);
// The path as a URL: unreserved characters and "/" stay, every other byte becomes "%XX".
std::string UrlEncodePath(std::string_view path);

inline constexpr size_t kMaxRequestLineChars = 1023;
inline constexpr size_t kMaxHeaderLineChars = 1023;
inline constexpr size_t kMaxPathChars = 259;

// Indexes of the known request headers, in the request store's order.
enum KnownHeader : unsigned {
    kHeaderDate,
    kHeaderPragma,
    kHeaderAccept,
    kHeaderAcceptCharset,
    kHeaderAcceptEncoding,
    kHeaderAcceptLanguage,
    kHeaderHost,
    kHeaderUserAgent,
    kHeaderContentEncoding,
    kHeaderContentLength,
    kHeaderContentType,
};

struct HttpRequestHead {
    std::string RequestLine;
    std::string Method;
    std::string Target;  // as received, query included
    std::string Path;    // the target before "?", decoded once
    std::string Query;   // the text after the first "?", not decoded
    std::array<std::string, CHttpParamStore::kKnownHeaders> Headers;
    // Headers the server's access rules read.
    std::string Cookie;
    std::string Origin;
    std::string Referer;
    bool HasContentLength = false;  // a Content-Length line with a value came
    size_t ContentLength = 0;
    CHttpParamStore Params;  // the known headers and the query's pairs
};

// Method, target, path and query of a request line; false when the line holds no blank. The
// target runs from the first to the last blank (empty when there is only one).
bool ParseRequestLine(std::string_view line, HttpRequestHead& head);
// A line that begins with a known header's name, colon and blank (case as given) stores its value,
// white space trimmed; other lines are ignored.
void ParseHeaderLine(std::string_view line, HttpRequestHead& head);
// "name=value" pieces between "&", both decoded; pieces without "=" are skipped.
void ParseQuery(std::string_view query, CHttpParamStore& store);
// Decimal digits only, at most `limit`; nothing for a malformed, negative or too large value.
std::optional<size_t> ParseContentLength(std::string_view value, size_t limit);

// Splits the bytes of one request as they arrive: the request line, the header lines (each
// ended by CR LF; a bare LF is an ordinary character), the empty line and a body of exactly
// Content-Length bytes. Bytes after the body are not taken.
class HttpRequestFramer {
public:
    enum class State { RequestLine, Headers, Body, Complete, Failed };

    explicit HttpRequestFramer(size_t bodyLimit) : m_BodyLimit(bodyLimit) {}

    // Takes bytes; returns how many were used (fewer only once the request is complete or failed).
    size_t Feed(const char* data, size_t size);

    State GetState() const { return m_State; }
    bool HeadDone() const { return m_State == State::Body || m_State == State::Complete; }
    // For a failed request: the status to answer, or 0 to close without an answer (a request
    // line without a blank).
    int FailStatus() const { return m_FailStatus; }
    const HttpRequestHead& Head() const { return m_Head; }
    HttpRequestHead& Head() { return m_Head; }
    const std::string& Body() const { return m_Body; }

private:
    void Fail(int status) {
        m_State = State::Failed;
        m_FailStatus = status;
    }
    void TakeLine(std::string_view line);

    size_t m_BodyLimit;
    State m_State = State::RequestLine;
    int m_FailStatus = 0;
    std::string m_Line;
    HttpRequestHead m_Head;
    std::string m_Body;
};

// The file that a decoded request path names under the document root (`root` is canonical,
// without a trailing "/"): "\\" counts as "/", a path ending in "/" (or empty) names the index
// page. Nothing for a path with NUL bytes, ":", a ".." segment or more than 259 characters, for
// a file that does not exist, and for one whose real path (symbolic links followed) leaves the
// root.
std::optional<std::string> ResolveUnderRoot(const std::string& root, std::string_view path,
                                            std::string_view indexPage);
// The canonical form of a document root, without a trailing "/"; empty when it does not exist.
std::string CanonicalRoot(const std::string& root);

// A path that asks for a page's data script: it holds ".js" and neither "common" nor "menu".
bool IsPageScriptPath(std::string_view path);
// The page name of a script path: "/hoshu/", "/system/" and "/user/" removed, then every "/"
// and "\\" ("/hoshu/01hosyu_01m.js" gives "01hosyu_01m.js").
std::string ScriptPageName(std::string_view path);
// The path without any separator: the name a generated page is registered under.
std::string GeneratedPageKey(std::string_view path);

// Content type code of a file name, from its last "." on: 1 ".txt", 2 ".html"/".htm", 3 ".gif",
// 4 ".jpeg", 5 ".bmp", 6 anything else; code 7 is the form type.
int ContentTypeCode(std::string_view fileName);
const char* ContentTypeText(int code);
const char* StatusText(int status);

// "%a, %d %b %Y %H:%M:%S GMT" in English, whatever the locale.
std::string FormatHttpDate(std::time_t when);
// The HTTP/1.0 response header: status line, Date, Server, Content-Type and Content-Length only
// for a length above 0, the extra lines, Cache-Control and the empty line.
std::string FormatResponseHeader(int status, int contentType, uint64_t length, std::string_view serverName,
                                 const std::vector<std::string>& extraLines, std::time_t when);

// The server's own addresses as a Host header names them: "127.0.0.1", "localhost" or "[::1]",
// with ":port" (optional for port 80).
bool IsOwnHost(std::string_view host, int port);
// An Origin header of the server's own origin ("http://" and an own host).
bool IsOwnOrigin(std::string_view origin, int port);
// A Referer of a page of the server's own origin.
bool IsOwnReferer(std::string_view referer, int port);
// The value of the cookie `name` in a Cookie header; empty when it is not there.
std::string CookieValue(std::string_view cookies, std::string_view name);

}  // namespace net
