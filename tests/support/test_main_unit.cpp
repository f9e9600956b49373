/*
 * Plays the main unit on a background thread that the constructor starts once the listener is
 * bound. Run accepts connection A and reads the plain check request with its key, then enciphers A
 * with one LinkCipher. It answers the check and opens connection B to the PC under the same
 * cipher, then fetches the file list and either fetches each listed file or serves the PC's
 * requests. What the unit saw and every Problems entry are written by that thread, so a test reads
 * them only after Join, Abandon or the destructor. LinkTestClock installs itself as the platform
 * sleeper for its lifetime.
 */
#include "tests/support/test_main_unit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "net/http/tcp_socket.h"
#include "net/link/link_cipher.h"
#include "net/link/text_codec.h"

namespace testunit {

namespace {

// Bounds both the wait for connection A and every receive: 20000 ms gives a 20 s SO_RCVTIMEO.
constexpr int kRealLimitMs = 20000;  // no wait of the unit lasts longer

// Monotonic milliseconds, so arming and reading LinkTestClock are not moved by wall-clock changes.
int64_t RealMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A socket the unit uses: receives give up after the real limit.
class UnitSocket : public net::CTcpSocket {
public:
    // The socket takes over `fd` as its handle; with the receive timeout, Recv fails after 20 s
    // instead of blocking for good.
    void Adopt(int fd) {
        m_hSocket = fd;
        timeval limit{kRealLimitMs / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    // Send may take only part of the bytes, so it loops until all are out; false as soon as a send
    // returns 0 or less.
    bool Write(const std::string& bytes) {
        std::string copy = bytes;
        size_t done = 0;
        while (done < copy.size()) {
            int n = Send(copy.data() + done, static_cast<int>(copy.size() - done));
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // `out` is sized to `length` first and filled in place; on close or timeout it returns false,
    // and the unread tail stays zero bytes.
    bool ReadExactly(std::string& out, size_t length) {
        out.assign(length, '\0');
        size_t got = 0;
        while (got < length) {
            int n = Recv(out.data() + got, static_cast<int>(length - got));
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }
    std::string Line() {
        char buffer[2048];
        int n = RecvLine(buffer, sizeof buffer);
        // "\x01" marks a failed RecvLine (close or timeout), so callers can tell it from the empty
        // line that ends a header block.
        return n < 0 ? std::string("\x01") : std::string(buffer, static_cast<size_t>(n));
    }
    // Waits until the PC closes (or the real limit passes).
    void AwaitClose() {
        // Reads and discards until Recv returns 0 (peer closed) or less (timeout), holding the
        // connection open meanwhile.
        char sink[256];
        while (Recv(sink, sizeof sink) > 0) {
        }
    }
};

// Any poll result other than one ready listener, such as a timeout, gives -1, which makes Run end
// without a connection.
int AcceptWithin(int listener, int ms) {
    pollfd entry{listener, POLLIN, 0};
    if (::poll(&entry, 1, ms) != 1) return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// Binding to `source` with port 0 fixes the address the PC sees for this connection; the port is
// filled in only after the bind.
int ConnectFrom(const char* source, const std::string& target, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (source != nullptr) {
        inet_pton(AF_INET, source, &address.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
    }
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, target.c_str(), &address.sin_addr);
    // Up to 100 attempts 20 ms apart, about 2 s, give the PC time to start listening for
    // connection B.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        ::usleep(20000);
    }
    ::close(fd);
    return -1;
}

struct Reply {
    // Stays -1 until a status line has been parsed.
    int Code = -1;
    std::map<std::string, std::string> Headers;
    std::string Body;
};

// Turns 128 hex digits into the 64 key bytes, high digit first: "1F" gives 0x1F, 31. Only '0'-'9'
// and 'A'-'F' count, so any lower-case digit rejects the key.
bool HexKey(const std::string& hex, net::LinkKey& key) {
    if (hex.size() != 128) return false;
    for (size_t i = 0; i < 64; ++i) {
        unsigned value = 0;
        for (int j = 0; j < 2; ++j) {
            char c = hex[i * 2 + j];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        key[i] = static_cast<uint8_t>(value);
    }
    return true;
}

}  // namespace

// Binding to port 0 lets the kernel choose; getsockname reads the choice back. The port is free
// only when checked, since the socket is closed before returning.
int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Only one clock can be the platform sleeper; the destructor clears it again.
LinkTestClock::LinkTestClock() {
    platform::SetSleeper(this);
}
LinkTestClock::~LinkTestClock() {
    platform::SetSleeper(nullptr);
}
// Returns at once: the sleep only moves the clock on and adds to the slept total.
void LinkTestClock::SleepMs(uint32_t ms) {
    m_Offset += ms;
    m_Slept += ms;
}
uint64_t LinkTestClock::NowMs() {
    int64_t armed = m_ArmedAt;
    // After Arm, each real millisecond counts 1000: 3 ms of real time after arming add 3000 ms to
    // the slept offset.
    uint64_t fast = armed < 0 ? 0 : static_cast<uint64_t>(RealMs() - armed) * 1000;
    return m_Offset + fast;
}
void LinkTestClock::Arm() {
    int64_t expected = -1;
    // Only the first Arm sets the start; later calls find it no longer -1 and change nothing.
    m_ArmedAt.compare_exchange_strong(expected, RealMs());
}

// If the address does not parse or bind or listen fails, m_Listen becomes -1 and no thread starts,
// so Listening() is false.
TestMainUnit::TestMainUnit(UnitConfig config) : m_Config(std::move(config)) {
    m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Lets a fixed port be bound again soon after an earlier test used it.
    setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_Config.Port));
    if (inet_pton(AF_INET, m_Config.Address.c_str(), &address.sin_addr) != 1 ||
        ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_Listen, 2) != 0) {
        ::close(m_Listen);
        m_Listen = -1;
        return;
    }
    socklen_t length = sizeof address;
    // Reads back the port the kernel chose when config.Port is 0.
    getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    // Started last, so Run sees m_Listen and m_Port already set.
    m_Thread = std::thread([this] { Run(); });
}

TestMainUnit::~TestMainUnit() {
    Join();
}

// Can be called again: the thread is then not joinable and m_Listen is already -1.
void TestMainUnit::Join() {
    if (m_Thread.joinable()) m_Thread.join();
    if (m_Listen >= 0) ::close(m_Listen);
    m_Listen = -1;
}

void TestMainUnit::Abandon() {
    // Shutting the listener down ends the wait in AcceptWithin before its 20 s, so the join that
    // follows returns early.
    if (m_Listen >= 0) ::shutdown(m_Listen, SHUT_RDWR);
    Join();
}

void TestMainUnit::Run() {
    const UnitConfig& config = m_Config;
    auto problem = [this](const std::string& text) { Problems.push_back(text); };
    // Calls the test's hook, then keeps the socket open until the PC gives up and closes, so the
    // PC's own time limit must end the exchange.
    auto silence = [&](UnitSocket& socket) {
        if (config.OnSilence) config.OnSilence();
        socket.AwaitClose();
    };

    // Connection A: the plain request with the key.
    auto Abandoned = [] {};
    UnitSocket a;
    int fd = AcceptWithin(m_Listen, kRealLimitMs);
    if (fd < 0) return Abandoned();
    a.Adopt(fd);
    if (a.Line() != "GET /connection.xml HTTP/1.1") problem("connection check request line");
    std::string keyLine = a.Line();
    // The prefix is 11 characters, so the key starts at index 11.
    if (keyLine.rfind("CryptoKey: ", 0) != 0) return problem("no CryptoKey line");
    KeyHex = keyLine.substr(11);
    if (!a.Line().empty()) problem("connection check not ended by an empty line");
    net::LinkKey key{};
    if (!HexKey(KeyHex, key)) return problem("key is not 128 upper-case hexadecimal digits");
    net::LinkCipher cipher;
    // A single cipher, started on the unit's side, serves A and later B, so B's traffic continues
    // its state.
    cipher.Start(key, net::LinkCipher::Side::Unit);
    a.SetCipher(&cipher, net::kCipherBoth);

    // The reply, enciphered.
    if (config.FaultMode == Fault::SilentCheckStatus) return silence(a);
    if (config.FaultMode == Fault::Busy404) {
        a.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        return a.AwaitClose();
    }
    // The wrong device type "qb/n" differs from the default "qB/N" only in letter case.
    std::string xml = "<?xml version=\"1.0\"?>\r\n<root>\r\n<fw_ver>" + config.FwVer +
                      "</fw_ver>\r\n<dev_type>" +
                      (config.FaultMode == Fault::WrongDeviceType ? std::string("qb/n") : config.DeviceType) +
                      "</dev_type>\r\n";
    if (config.FaultMode != Fault::MissingElement)
        xml += "<password>" +
               (config.FaultMode == Fault::WrongPassword ? std::string("9999") : config.Password) +
               "</password>\r\n";
    xml += "</root>\r\n";
    // A custom check body replaces the whole document, including any change the fault modes made
    // above.
    if (!config.CheckReply.empty()) xml = config.CheckReply;
    std::string status = config.FaultMode == Fault::NoReason ? "HTTP/1.1 200\r\n" : "HTTP/1.1 200 OK\r\n";
    // In line mode no Content-Length is sent and the body just follows the blank line;
    // SilentCheckBody sends only its first lines before falling silent.
    if (config.LineModeCheck || config.FaultMode == Fault::SilentCheckBody) {
        a.Write(status + "Server: test unit\r\nConnection: Keep-Alive\r\n\r\n");
        if (config.FaultMode == Fault::SilentCheckBody) {
            a.Write("<root>\r\n<fw_ver>5.01</fw_ver>\r\n");
            return silence(a);
        }
        a.Write(xml);
    } else if (config.FaultMode == Fault::ShortCheckBody) {
        // Content-Length claims 10 bytes more than are sent.
        a.Write(status + "Content-Length: " + std::to_string(xml.size() + 10) + "\r\n\r\n" + xml);
        return silence(a);
    } else {
        a.Write(status + "Content-Length: " + std::to_string(xml.size()) + "\r\n\r\n" + xml);
    }
    // For these faults the unit never opens connection B; it waits for the PC to close A.
    switch (config.FaultMode) {
        case Fault::NoReason:
        case Fault::WrongDeviceType:
        case Fault::WrongPassword:
        case Fault::MissingElement:
            return a.AwaitClose();
        case Fault::NoConnectionB:
            return silence(a);
        default:
            break;
    }

    // Connection B, from the unit to the PC.
    if (config.FaultMode == Fault::ForeignPeerB) {
        UnitSocket foreign;
        int other = ConnectFrom("127.0.0.2", config.PcAddress, config.PcListenPort);
        if (other < 0) return problem("no foreign connection");
        foreign.Adopt(other);
        foreign.AwaitClose();  // the PC must close it
        return silence(a);
    }
    UnitSocket b;
    // Bound to the unit's own address, so B comes from the same address as A.
    int bfd = ConnectFrom(config.Address.c_str(), config.PcAddress, config.PcListenPort);
    if (bfd < 0) return problem("no connection B");
    b.Adopt(bfd);
    b.SetCipher(&cipher, net::kCipherBoth);

    // A status line needs at least 12 characters ("HTTP/1.1 200") and its code is at 9..11. A
    // header without ": " or a failed read gives false. A non-200 reply is valid only with
    // Content-Length 0; a 200 reply needs exactly Content-Length body bytes.
    auto readReply = [&](Reply& reply) {
        std::string line = b.Line();
        if (line.rfind("HTTP/1.1 ", 0) != 0 || line.size() < 12) return false;
        reply.Code = std::stoi(line.substr(9, 3));
        for (;;) {
            std::string header = b.Line();
            if (header.empty()) break;
            if (header == "\x01") return false;
            size_t colon = header.find(": ");
            if (colon == std::string::npos) return false;
            reply.Headers[header.substr(0, colon)] = header.substr(colon + 2);
        }
        if (reply.Headers["Accept-Encoding"] != "gzip, deflate" ||
            reply.Headers["Connection"] != "Keep-Alive")
            problem("response headers");
        if (reply.Code != 200) return reply.Headers["Content-Length"] == "0";
        size_t length = std::stoul(reply.Headers["Content-Length"]);
        return b.ReadExactly(reply.Body, length);
    };
    // WrongCredentials sends "0000" where the PC expects the configured password.
    std::string password = config.FaultMode == Fault::WrongCredentials ? "0000" : config.Password;
    // One exchange: first without credentials (401), then with them.
    auto fetch = [&](const std::string& name, Reply& reply) {
        b.Write("GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n");
        Reply first;
        if (!readReply(first) || first.Code != 401) {
            problem("no 401 to the first request for " + name);
            return false;
        }
        // The credentials are the Base64 of the password alone.
        b.Write("GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                net::CTextCodec::EncodeBase64(password) + "\r\n\r\n");
        return readReply(reply);
    };

    if (config.FaultMode == Fault::SilentRequest) return silence(b);
    Reply list;
    if (!fetch("file_list.xml", list)) return b.AwaitClose();
    if (list.Code != 200) return b.AwaitClose();
    // Splits the body at each CR LF; a last line without one is recorded as a problem and dropped.
    size_t start = 0;
    while (start < list.Body.size()) {
        size_t end = list.Body.find("\r\n", start);
        if (end == std::string::npos) {
            problem("file list line without CR LF");
            break;
        }
        ListLines.push_back(list.Body.substr(start, end - start));
        start = end + 2;
    }
    // At least the "<root>" line, the UD-TYPE line and "</root>".
    if (ListLines.size() < 3 || ListLines.front() != "<root>" || ListLines.back() != "</root>")
        return problem("file list frame");
    const std::string& type = ListLines[1];
    if (type != "<UD-TYPE>DOWNLOAD</UD-TYPE>" && type != "<UD-TYPE>UPLOAD</UD-TYPE>")
        return problem("UD-TYPE");
    // Cuts "<UD-TYPE>" (9 characters) and "</UD-TYPE>" (10), 19 in all, leaving "DOWNLOAD" or
    // "UPLOAD".
    UdType = type.substr(9, type.size() - 19);
    std::vector<std::string> names;
    // Each entry between the type line and "</root>" looks like "<DATA>x/data.bin</DATA>": the
    // name runs from the first '/' to "</", and its element must be the name without its last 4
    // characters, upper-cased ("data.bin" gives "DATA").
    for (size_t i = 2; i + 1 < ListLines.size(); ++i) {
        const std::string& entry = ListLines[i];
        size_t close = entry.find('>');
        size_t slash = entry.find('/');
        size_t end = entry.find("</");
        if (entry[0] != '<' || close == std::string::npos || slash == std::string::npos ||
            end == std::string::npos)
            return problem("file list entry " + entry);
        std::string element = entry.substr(1, close - 1);
        std::string name = entry.substr(slash + 1, end - slash - 1);
        if (entry.substr(end) != "</" + element + ">") problem("file list entry end " + entry);
        std::string expected = name.substr(0, name.size() - 4);
        for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (expected != element) problem("element name " + element);
        names.push_back(name);
    }

    // Fetches every listed file in list order, recording order and bodies; the first failed fetch
    // ends the session.
    if (UdType == "UPLOAD") {
        for (const std::string& name : names) {
            Reply file;
            if (!fetch(name, file) || file.Code != 200) return b.AwaitClose();
            FetchOrder.push_back(name);
            Received[name] = file.Body;
        }
        return b.AwaitClose();
    }

    // DOWNLOAD: the PC asks for each file, twice.
    for (;;) {
        std::string line = b.Line();
        if (line.empty() || line == "\x01") return;  // the PC closed connection B
        std::map<std::string, std::string> headers;
        auto readHeaders = [&] {
            headers.clear();
            for (;;) {
                std::string header = b.Line();
                if (header.empty() || header == "\x01") break;
                size_t colon = header.find(": ");
                if (colon != std::string::npos) headers[header.substr(0, colon)] = header.substr(colon + 2);
            }
        };
        readHeaders();
        // "GET /" and " HTTP/1.1" take 14 characters, so the minimum of 15 leaves a name of at
        // least one: "GET /a HTTP/1.1" gives "a".
        if (line.rfind("GET /", 0) != 0 || line.size() < 15 || line.substr(line.size() - 9) != " HTTP/1.1")
            return problem("PC request line " + line);
        std::string name = line.substr(5, line.size() - 14);
        Requested.push_back(name);
        if (headers.count("Host") == 0 || headers.count("Authorization") != 0)
            problem("first request headers");
        if (config.FaultMode == Fault::SilentReply) return silence(b);
        if (config.FirstReplyWithBody)
            b.Write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        else
            b.Write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
        // The second request line must repeat the first exactly.
        if (b.Line() != line) return problem("second request line for " + name);
        readHeaders();
        // The header's whole value is compared with the Base64 of the configured password.
        if (headers["Authorization"] != net::CTextCodec::EncodeBase64(config.Password))
            problem("credentials of the second request");
        if (config.FaultMode == Fault::Unauthorized) {
            b.Write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
            return b.AwaitClose();
        }
        auto it = config.Files.find(name);
        // A name the test did not configure gets 404, after which the unit only waits for the PC
        // to close.
        if (it == config.Files.end()) {
            b.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return b.AwaitClose();
        }
        const std::string& body = it->second;
        if (config.FaultMode == Fault::SilentBody) {
            b.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                    body.substr(0, body.size() / 2));
            return silence(b);
        }
        if (config.FaultMode == Fault::ShortFileBody) {
            b.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size() + 100) + "\r\n\r\n" +
                    body);
            return;  // closes connection B
        }
        // The loop then waits for the PC's next request line on the same connection.
        b.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
}

}  // namespace testunit
