// The PC's side of a link session as server on connection B: serving the file list and the
// transfer files to the unit, opening connection A, and the line parsers both roles use.
#include <openssl/crypto.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "net/link/link_files.h"
#include "net/link/link_session.h"
#include "net/link/text_codec.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace net {

namespace {

constexpr int kLineCapacity = 1024;
constexpr int kRequestSeconds = 30;

// Maps a status code to its status text; any code not listed is sent as 500.
const char* StatusText(int code) {
    switch (code) {
        case 200:
            return "200 OK";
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
        case 408:
            return "408 Request Time-out";
        case 501:
            return "501 Not Implemented";
        case 502:
            return "502 Bad Gateway";
        case 503:
            return "503 Service Unavailable";
        default:
            return "500 Internal Server Error";
    }
}

using platform::EqualsIgnoringCase;

// A header value without the blanks around it.
std::string_view TrimBlanks(std::string_view text) {
    return platform::Trim(text, " ");
}

// Example: 30 rounds of 100 ms pump events over about 3 s.
void PumpAndWait(int times, uint32_t ms) {
    for (int i = 0; i < times; ++i) {
        platform::PumpEvents();
        platform::SleepMs(ms);
    }
}

}  // namespace

// Opens connection A. Both socket objects are made on first use and kept across sessions. The
// local address is saved so that the listener binds to the same address.
int CLinkSession::ConnectDevice() {
    if (!m_pClientSocket) {
        m_pClientSocket = std::make_unique<CTimedSocket>();
        m_pListenSocket = std::make_unique<CTimedSocket>();
    }
    if (m_pClientSocket->Create() != 1) {
        Box("ソケット作成失敗");
        return 0;
    }
    if (m_pClientSocket->Connect(m_strUnitHost, m_nUnitPort) != 1) {
        Box("コネクト失敗");
        return 0;
    }
    m_pClientSocket->SetNoDelay();
    m_strLocalAddress = m_pClientSocket->GetLocalAddress();
    return 1;
}

// Method 1 is GET, 2 POST, 3 HEAD and 0 anything else, which still parses. The target is the text
// between the first two spaces, with the query cut off, URL-decoded, and slashes turned into
// backslashes; example: GET /dset-000.txt?x HTTP/1.1 gives \dset-000.txt.
int CLinkSession::ParseRequestLine(const std::string& line) {
    if (line.size() < 5) return 0;
    int method = 0;
    if (strncasecmp(line.c_str(), "GET ", 4) == 0)
        method = 1;
    else if (strncasecmp(line.c_str(), "POST ", 5) == 0)
        method = 2;
    else if (strncasecmp(line.c_str(), "HEAD ", 5) == 0)
        method = 3;
    size_t first = line.find(' ');
    if (first == std::string::npos) return 0;
    size_t second = line.find(' ', first + 1);
    if (second == std::string::npos) return 0;
    std::string target = line.substr(first + 1, second - first - 1);
    size_t query = target.find('?');
    if (query != std::string::npos) target.resize(query);
    target = CTextCodec::UrlDecode(target);
    std::replace(target.begin(), target.end(), '/', '\\');
    m_strTarget = target;
    m_nMethod = method;
    return 1;
}

// Reads up to nine leading digits after the first space as the code; example: HTTP/1.1 200 OK
// gives 200. A line without two spaces, or with fewer than three characters after the first, fails
// and leaves the code -1; a non-digit start gives 0.
int CLinkSession::ParseStatusLine(const std::string& line) {
    m_nStatusCode = -1;
    size_t first = line.find(' ');
    if (first == std::string::npos || line.size() - (first + 1) < 3) return 0;
    size_t second = line.find(' ', first + 1);
    if (second == std::string::npos) return 0;
    int code = 0;
    for (size_t i = first + 1;
         i < second && i < first + 10 && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
        code = code * 10 + (line[i] - '0');
    m_nStatusCode = code;
    return 1;
}

// Stores the headers that the current phase uses into m_pMessage. Names match with trailing spaces
// dropped and case ignored; lines without a name, and any line when there is no message, return 1.
// Authorization must use the Basic scheme and is stored decoded; any other scheme clears it and
// returns -1.
int CLinkSession::ParseHeaderLine(const std::string& line) {
    if (!m_pMessage) return 1;
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return 1;
    std::string name = line.substr(0, colon);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name += ':';

    CHttpMessage& message = *m_pMessage;
    std::string* field = nullptr;
    if (m_nPhase == 1) {
        if (EqualsIgnoringCase(name, "Server:"))
            field = &message.m_strServer;
        else if (EqualsIgnoringCase(name, "Date:"))
            field = &message.m_strDate;
        else if (EqualsIgnoringCase(name, "Connection:"))
            field = &message.m_strConnection;
        else if (EqualsIgnoringCase(name, "Content-Length:"))
            field = &message.m_strContentLength;
        else if (EqualsIgnoringCase(name, "Title:"))
            field = &message.m_strTitle;
    } else if (m_nPhase == 2 || m_nPhase == 3) {
        if (EqualsIgnoringCase(name, "Authorization:"))
            field = &message.m_strAuthorization;
        else if (EqualsIgnoringCase(name, "Host:"))
            field = &message.m_strHost;
        else if (EqualsIgnoringCase(name, "Accept-Encoding:"))
            field = &message.m_strAcceptEncoding;
        else if (EqualsIgnoringCase(name, "Connection:"))
            field = &message.m_strConnection;
        else if (EqualsIgnoringCase(name, "Content-Length:"))
            field = &message.m_strContentLength;
    }
    if (field == nullptr) return 1;
    std::string value(TrimBlanks(std::string_view(line).substr(colon + 1)));

    if (field == &message.m_strAuthorization) {
        if (value.size() < 6 || strncasecmp(value.c_str(), "BASIC ", 6) != 0) {
            message.m_strAuthorization.clear();
            return -1;
        }
        message.m_strAuthorization = CTextCodec::DecodeBase64(TrimBlanks(std::string_view(value).substr(6)));
        WipeText(value);
        return 0;
    }
    *field = value;
    // Example: 1234 sets the length 1234, while 12a4, a ten-digit value or a value above kMaxBody
    // sets -1 and marks the length bad. The nine-digit cap keeps stoi within int range.
    if (field == &message.m_strContentLength && !value.empty()) {
        // Only a plain decimal number up to the body limit is a length.
        bool digits = value.size() <= 9 && std::all_of(value.begin(), value.end(), [](char c) {
                          return std::isdigit(static_cast<unsigned char>(c)) != 0;
                      });
        int length = digits ? std::stoi(value) : -1;
        if (length < 0 || length > kMaxBody) {
            message.m_nContentLength = -1;
            message.m_BadContentLength = true;
        } else {
            message.m_nContentLength = length;
            message.m_BadContentLength = false;
        }
    }
    // A Keep-Alive value turns on keep-alive for connection A's socket.
    if (field == &message.m_strConnection && EqualsIgnoringCase(value, "Keep-Alive") && m_pClientSocket)
        m_pClientSocket->SetKeepAlive(1);
    return 0;
}

// Compares the decoded credentials, with every colon removed, against the unit password; example:
// both :secret and secret match a unit password secret. An empty side never matches.
int CLinkSession::CheckAuthorization(const std::string& credentials) const {
    if (credentials.empty() || m_strUnitPassword.empty()) return 0;
    std::string rest;
    for (char c : credentials)
        if (c != ':') rest += c;
    int result = rest == m_strUnitPassword ? 1 : 0;
    WipeText(rest);
    return result;
}

int CLinkSession::SendResponseHeader(int code, CTcpSocket& socket) {
    std::string text = "HTTP/1.1 ";
    text += StatusText(code);
    text += "\r\n";
    // A 200 gets the header set with the file's Content-Length; every other code gets
    // Content-Length 0.
    AppendHeaders(code == 200 ? 2 : 5, 0, text);
    return socket.SendLine(text) == static_cast<int>(text.size()) + 2 ? 1 : 0;
}

// Sends an error header with no body and returns 0, so ServiceProcess reports failure.
int CLinkSession::Refuse(int code) {
    m_pMessage->m_nContentLength = -1;
    SendResponseHeader(code, *m_pAcceptedSocket);
    return 0;
}

int CLinkSession::AcceptUnit() {
    // Connection B is taken only from the unit that answered on connection A; anyone else is
    // closed and the wait goes on until its deadline.
    std::string unitAddress = m_pClientSocket ? m_pClientSocket->GetPeerAddress() : std::string();
    // The deadline is fixed once, so rejected connections use up the same kAcceptSeconds budget.
    uint64_t deadline = platform::NowMs() + static_cast<uint64_t>(CTimedSocket::kAcceptSeconds) * 1000;
    for (;;) {
        uint64_t now = platform::NowMs();
        if (now >= deadline) return 0;
        if (m_pListenSocket->WaitReadableMs(static_cast<int>(deadline - now)) != 1) return 0;
        if (m_pListenSocket->Accept(*m_pAcceptedSocket) != 1) return 0;
        if (!unitAddress.empty() && m_pAcceptedSocket->GetPeerAddress() == unitAddress) {
            // The listener closes once the unit is connected, so no further connection B is
            // accepted in this session.
            m_pListenSocket->Close();
            m_pAcceptedSocket->SetNoDelay();
            return 1;
        }
        m_pAcceptedSocket->Close();
    }
}

// The request line waits up to 30 s; header lines follow untimed until a read of 0 or less. A bad
// Content-Length fails the read.
int CLinkSession::ReadRequest() {
    CTimedSocket& socket = *m_pAcceptedSocket;
    char line[kLineCapacity];
    int seconds = kRequestSeconds;
    if (socket.ReadLine(line, sizeof line, seconds) <= 0) return 0;
    if (!ParseRequestLine(line)) return 0;
    while (socket.RecvLine(line, sizeof line) > 0) ParseHeaderLine(line);
    OPENSSL_cleanse(line, sizeof line);
    return m_pMessage->m_BadContentLength ? 0 : 1;
}

// Serves one file per call on connection B. ReadRequest runs twice, so each file takes two
// requests; the first gets a 401 when it lacks credentials. Only a GET is answered, of the file
// list in phase 2 or of a session-list name in phase 3. dset-9100.txt and multima101.txt are
// rebuilt from the data layers before they are sent.
int CLinkSession::ServiceProcess(int /*direction*/) {
    if (!m_pAcceptedSocket || !m_pListenSocket) return 0;
    if (!m_bConnected) {
        if (!AcceptUnit()) {
            Box("主装置との接続に失敗しました。");
            return 0;
        }
        m_bConnected = 1;
    }
    CTimedSocket& socket = *m_pAcceptedSocket;

    if (!ReadRequest()) return 0;
    if (m_pMessage->m_strAuthorization.empty()) {
        m_pMessage->m_nContentLength = -1;
        if (!SendResponseHeader(401, socket)) return 0;
    }
    if (!ReadRequest()) return 0;
    if (!CheckAuthorization(m_pMessage->m_strAuthorization)) return Refuse(401);
    if (m_nMethod != 1) return Refuse(501);
    if (m_strTarget.empty()) return Refuse(404);

    // The target starts with the backslash left by ParseRequestLine; substr(1) drops it before
    // LowerFileName.
    std::string name = LowerFileName(m_strTarget.substr(1));
    std::string path;
    if (name == kFileListName) {
        path = m_szFileListPath;
    } else {
        // Only the names of this session's list may be fetched.
        if (!IsTransferFileName(name) ||
            std::find(m_SessionFiles.begin(), m_SessionFiles.end(), name) == m_SessionFiles.end())
            return Refuse(404);
        path = WorkPath(name);
        std::error_code error;
        const LinkFileHooks& files = LinkFiles();
        if (name == "dset-9100.txt") {
            for (const char* built : {"dset-9100.txt", "dset-9300.txt", "dset-9500.txt"})
                std::filesystem::remove(WorkPath(built), error);
            if (!files.WriteDsetFiles || files.WriteDsetFiles(9, m_strWorkFolder, 0, m_bFw501) != 1)
                return Refuse(404);
        } else if (name == "multima101.txt") {
            for (const char* built :
                 {"one-touch.txt", "multima101.txt", "multima113.txt", "multima125.txt", "multima137.txt"})
                std::filesystem::remove(WorkPath(built), error);
            if (!files.WriteMultimaFiles ||
                files.WriteMultimaFiles(WorkPath("one-touch.txt"), WorkPath("multima.txt"), 0, m_bFw501) != 1)
                return Refuse(404);
        }
    }
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return Refuse(404);
    // Phase 2 serves only the file list; transfer files need phase 3.
    if (m_nPhase != 3 && !(m_nPhase == 2 && name == kFileListName)) return Refuse(403);

    std::string bytes;
    // The read is bounded by kMaxBody; a failed read gets 403.
    if (!platform::ReadWholeFile(path, &bytes, static_cast<size_t>(kMaxBody))) return Refuse(403);
    int length = static_cast<int>(bytes.size());
    if (m_nPhase == 3) PostProgressRange(m_nProgressStart, m_nProgressStart + m_nProgressStep, length);

    // m_bSlow lengthens the pauses before the header, between header and body, and after the body.
    platform::SleepMs(m_bSlow ? 3000 : 1000);
    m_pMessage->m_nContentLength = length;
    if (!SendResponseHeader(200, socket)) return 0;
    PumpAndWait(30, m_bSlow ? 250 : 100);
    if (socket.SendBody(bytes.data(), length, 1) != length) return 0;
    // A file leaves the list only after its whole body has been sent.
    RemoveFromList(name);
    PumpAndWait(30, m_bSlow ? 200 : 100);
    return 1;
}

}  // namespace net
