// The PC's side of a link session as a whole, and its role as client: the connection check on
// connection A and the reception of files on connection B.
#include <openssl/crypto.h>
#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "files/xml_reader.h"
#include "net/link/link_files.h"
#include "net/link/link_session.h"
#include "net/link/text_codec.h"
#include "platform/clock.h"
#include "platform/ui_services.h"

namespace net {

namespace {

// Size of the buffers for status, header and XML body lines.
constexpr int kLineCapacity = 1024;
constexpr int kCheckSeconds = 3;
// Wait limit, in seconds, for replies and bodies on connection B.
constexpr int kReplySeconds = 200;

void PostSetPos(int position) {
    platform::PostProgress(kLinkProgressCaption, kPostSetPos, position);
}

}  // namespace

// Parses the connection.xml reply from memory. An empty or over-limit body is rejected before
// loading. It succeeds only when fw_ver, dev_type and password elements all exist, and it takes
// the first of each; the chain stops at the first missing one, so later fields may stay unset.
bool ReadConnectionReply(const std::string& body, UnitValues& values) {
    if (body.empty() || body.size() > static_cast<size_t>(CLinkSession::kMaxBody)) return false;
    // The same reader as for every other document of the unit: code page 932, element texts
    // trimmed, no DTD, nothing printed.
    CXmlReader reader;
    if (reader.LoadBytes(body) != 1) return false;
    auto first = [&](const char* name, std::string& text) {
        const XmlNodeList list = reader.GetElementsByTagName(name);
        if (list.Empty()) return false;
        text = list.Text(0);
        return true;
    };
    return first("fw_ver", values.FwVer) && first("dev_type", values.DevType) &&
           first("password", values.Password);
}

void CLinkSession::Box(const std::string& text) {
    platform::ShowErrorBox(text);
}

// Ends a session from any point: stops the cipher, wipes the key, both passwords and any decoded
// authorization, drops the message and the accepted socket, and removes the temp files.
void CLinkSession::EndSession() {
    m_Cipher.KeyDestroy();
    OPENSSL_cleanse(m_Key.data(), m_Key.size());
    WipeText(m_strPassword);
    WipeText(m_strUnitPassword);
    if (m_pMessage) WipeText(m_pMessage->m_strAuthorization);
    m_pMessage.reset();
    m_pAcceptedSocket.reset();
    DeleteTempFiles();
}

// Returns 0 when ConnectDevice has not yet made the listen socket; a failed create, bind or listen
// closes the socket before returning 0.
int CLinkSession::ListenDevice() {
    if (!m_pListenSocket) return 0;
    // Bound to connection A's own address: the unit reaches the PC the way the PC reached it.
    if (m_pListenSocket->Create() != 1 ||
        m_pListenSocket->BindListen(m_nListenPort, 2, m_strLocalAddress) != 1) {
        m_pListenSocket->Close();
        return 0;
    }
    return 1;
}

// Request headers: kind 1 sends the 64-byte key as 128 uppercase hex digits, kinds 3 and 5 add
// Host, and kind 3 also sends Basic credentials built from the unit password alone. Response
// headers: kinds 2 and 3 take Content-Length from the message (empty when it is negative); every
// other kind sends 0.
void CLinkSession::AppendHeaders(int kind, int isRequest, std::string& text) {
    if (isRequest == 1) {
        if (kind == 1) {
            text += "CryptoKey: ";
            char hex[3];
            for (uint8_t byte : m_Key) {
                std::snprintf(hex, sizeof hex, "%02X", byte);
                text += hex;
            }
            // The scratch digits held key bytes, so they are wiped too.
            OPENSSL_cleanse(hex, sizeof hex);
            text += "\r\n";
        } else if (kind == 3 || kind == 5) {
            text += "Host: " + m_strUnitHost + "\r\n";
            if (kind == 3) {
                std::string credentials = CTextCodec::EncodeBase64(m_strUnitPassword);
                text += "Authorization: " + credentials + "\r\n";
                WipeText(credentials);
            }
        }
        return;
    }
    text += "Accept-Encoding: gzip, deflate\r\n";
    text += "Connection: Keep-Alive\r\n";
    if (kind == 2 || kind == 3) {
        int length = m_pMessage ? m_pMessage->m_nContentLength : -1;
        text += "Content-Length: " + (length >= 0 ? std::to_string(length) : std::string()) + "\r\n";
    } else {
        text += "Content-Length: 0\r\n";
    }
}

// Kind 1 fetches connection.xml; other kinds fetch the current transfer file. Kind 1 also hooks
// the cipher in send-plain mode, so the request carrying the key leaves unenciphered while its
// reply is already deciphered.
int CLinkSession::BuildRequest(int kind, std::string& text) {
    text = "GET /";
    text += kind == 1 ? "connection.xml" : m_strCurrentFile;
    text += " HTTP/1.1\r\n";
    if (kind == 1 && m_pClientSocket) m_pClientSocket->SetCipher(&m_Cipher, kCipherSendPlain);
    AppendHeaders(kind, 1, text);
    return 1;
}

int CLinkSession::SendRequest(int kind, CTcpSocket& socket) {
    std::string text;
    BuildRequest(kind, text);
    int sent = socket.SendLine(text);
    // SendLine appends CR LF, so a whole send is the text length plus 2.
    bool whole = sent == static_cast<int>(text.size()) + 2;
    WipeText(text);
    // After the first request both directions are enciphered; the switch happens even when the
    // send fell short.
    if (kind == 1) socket.SetCipherMode(kCipherBoth);
    if (!whole) {
        Box("送信が正常に終了しませんでした");
        return 0;
    }
    return 1;
}

// A negative length means no usable Content-Length. The body is then read line by line until a
// line starting with </root> or a read of 0 or less; a time-out fails with a box. A known length
// is read with raw receives, each after a readiness wait, until complete; a short body is cleared
// and returns 0. Either way bodies above kMaxBody are refused.
int CLinkSession::ReadBody(std::string& body, int length) {
    body.clear();
    CTimedSocket& socket = *m_pClientSocket;
    if (length < 0) {
        char line[kLineCapacity];
        for (;;) {
            int seconds = kCheckSeconds;
            int n = socket.ReadLine(line, sizeof line, seconds);
            if (n <= 0) {
                if (seconds == -1) {
                    Box("主装置との接続がタイムアウトしました。");
                    return 0;
                }
                break;
            }
            // The size is checked before appending, so the body never grows past kMaxBody.
            if (body.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxBody)) return 0;
            body.append(line, static_cast<size_t>(n));
            if (std::strncmp(line, "</root>", 7) == 0) break;
        }
        return 1;
    }
    if (length > kMaxBody) return 0;
    body.resize(static_cast<size_t>(length));
    int got = 0;
    while (got < length) {
        if (socket.WaitReadable(kCheckSeconds) != 1) break;
        int n = socket.Recv(body.data() + got, length - got);
        if (n <= 0) break;
        got += n;
    }
    if (got != length) {
        body.clear();
        return 0;
    }
    return 1;
}

// Runs the check on connection A: request, status line, headers, then body. A 404 status gets its
// own box. On success it stores the firmware version, device type and unit password, and sets
// m_bFw501 when the version equals 5.01, ignoring case.
int CLinkSession::CheckConnection() {
    CTimedSocket& socket = *m_pClientSocket;
    if (!SendRequest(1, socket)) return 0;

    char line[kLineCapacity];
    int seconds = kCheckSeconds;
    if (socket.ReadLine(line, sizeof line, seconds) <= 0) {
        Box(seconds == -1 ? "主装置との接続がタイムアウトしました。"
                          : "主装置からの装置データの受信に失敗しました。");
        return 0;
    }
    if (!ParseStatusLine(line)) {
        Box("主装置種別エラー発生");
        return 0;
    }
    for (;;) {
        seconds = kCheckSeconds;
        // Each header line gets a fresh 3 s limit; the loop ends on a read of 0 or less, which
        // covers the blank line, a time-out and a closed peer.
        if (socket.ReadLine(line, sizeof line, seconds) <= 0) break;
        ParseHeaderLine(line);
    }
    if (GetStatusClass() != 2) {
        socket.Close();
        Box(m_nStatusCode == 404 ? "主装置使用中です。" : "データ受信に失敗しました。");
        return 0;
    }
    // A Content-Length that is not a plain number within kMaxBody aborts before any body is read.
    if (m_pMessage->m_BadContentLength) {
        Box("データ受信に失敗しました。");
        return 0;
    }
    std::string body;
    if (!ReadBody(body, m_pMessage->m_nContentLength)) return 0;

    // The reply is read from memory; nothing of it goes to disk.
    UnitValues values;
    bool read = ReadConnectionReply(body, values);
    WipeText(body);
    if (!read) {
        WipeText(values.Password);
        Box("受信ファイルの読み込みに失敗しました。");
        return 0;
    }
    m_strFwVer = values.FwVer;
    m_bFw501 = strcasecmp(values.FwVer.c_str(), "5.01") == 0 ? 1 : 0;
    m_strDevType = values.DevType;
    m_strUnitPassword = values.Password;
    WipeText(values.Password);
    return 1;
}

// Only the status line is timed; the header lines that follow use the untimed RecvLine until a
// read of 0 or less.
int CLinkSession::ReadReply(int seconds) {
    CTimedSocket& socket = *m_pAcceptedSocket;
    char line[kLineCapacity];
    if (socket.ReadLine(line, sizeof line, seconds) <= 0) {
        if (seconds == -1) Box("主装置との接続がタイムアウトしました。");
        return 0;
    }
    if (!ParseStatusLine(line)) return 0;
    while (socket.RecvLine(line, sizeof line) > 0) ParseHeaderLine(line);
    return 1;
}

// Fetches the head of the transfer list on connection B in two rounds. A kind-5 request without
// credentials must get a 2xx or 401 reply. After 3 s, a kind-3 request with Basic credentials must
// get a 2xx reply whose body is the file. The body goes to a new temp file and then to the import
// hook under the lower-cased name; only a successful import removes the name from the list.
int CLinkSession::ReceiveFile() {
    if (m_TransferList.empty() || !m_pAcceptedSocket) return 0;
    CTimedSocket& socket = *m_pAcceptedSocket;
    m_strCurrentFile = m_TransferList.front();

    if (!SendRequest(5, socket) || !ReadReply(kReplySeconds)) return 0;
    if (GetStatusClass() != 2 && m_nStatusCode != 401) {
        socket.Close();
        return 0;
    }
    // A body of the first reply is taken off the connection (and through the cipher) unread, so
    // both ends stay in step.
    if (m_pMessage->m_BadContentLength) return 0;
    if (m_pMessage->m_nContentLength > 0) {
        std::string skipped(static_cast<size_t>(m_pMessage->m_nContentLength), '\0');
        if (socket.RecvBody(skipped.data(), m_pMessage->m_nContentLength, kReplySeconds, 0) !=
            m_pMessage->m_nContentLength)
            return 0;
    }

    platform::SleepMs(3000);
    // A new message, so the second reply's headers do not mix with the first.
    m_pMessage = std::make_unique<CHttpMessage>();
    if (!SendRequest(3, socket) || !ReadReply(kReplySeconds)) return 0;
    if (GetStatusClass() != 2) {
        socket.Close();
        return 0;
    }
    int length = m_pMessage->m_nContentLength;
    if (m_pMessage->m_BadContentLength || length < 0) return 0;

    m_szTransferPath = MakeTempFile();
    std::FILE* file = std::fopen(m_szTransferPath.c_str(), "wb");
    if (file == nullptr) return 0;
    // Ten rounds of event pumping with 1 s sleeps, about 10 s, before the body is read.
    for (int i = 0; i < 10; ++i) {
        platform::PumpEvents();
        platform::SleepMs(1000);
    }
    PostProgressRange(m_nProgressStart, m_nProgressStart + m_nProgressStep, length);
    std::string body(static_cast<size_t>(length), '\0');
    bool whole = socket.RecvBody(body.data(), length, kReplySeconds, 1) == length;
    if (whole) whole = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // fclose is checked as well, since buffered bytes count as written only when it succeeds.
    if (std::fclose(file) != 0) whole = false;
    if (!whole) return 0;

    std::string name = m_strCurrentFile;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto& import = LinkFiles().ImportReceivedFile;
    if (!import || import(name, m_szTransferPath, WorkPath(name), m_bFw501) != 1) return 0;
    RemoveFromList(name);
    return 1;
}

// Returns -1 when the session cannot start or a step fails. Direction 1 serves the file list and
// then receives files; any other direction ends after serving, where ServeFiles returns
// FinishTransfer's 0 once its list is empty.
int CLinkSession::RunTransfer(int direction) {
    if (!ConnectForTransfer(direction)) return -1;
    int position = 5;
    const int served = ServeFiles(direction, position);
    if (served != 1) return served;
    return ReceiveFiles(position);
}

// Prepares connection A. It clears values from an earlier session and copies the transfer list as
// the set of names the unit may fetch. It then requires a maintenance password, connects, writes
// the file list, opens the listener, creates the key and runs the check. The session goes on only
// when the unit's device type equals kDeviceType and its password equals the local one.
bool CLinkSession::ConnectForTransfer(int direction) {
    DeleteTempFiles();
    m_strFwVer.clear();
    m_strDevType.clear();
    WipeText(m_strUnitPassword);
    if (m_TransferList.empty() || m_nFileCount <= 0) return false;
    m_SessionFiles = m_TransferList;

    m_strPassword = ReadMaintenancePassword();
    if (m_strPassword.empty()) {
        Box("保守パスワードが設定されていません。");
        EndSession();
        return false;
    }

    m_nPhase = 1;
    PostSetPos(0);
    m_nProgressStep = 5;
    m_nProgressStart = 0;
    if (!ConnectDevice()) {
        if (m_pClientSocket) m_pClientSocket->Close();
        EndSession();
        return false;
    }
    WriteFileList(direction);
    auto fail = [&] {
        m_pClientSocket->Close();
        m_pListenSocket->Close();
        EndSession();
        return false;
    };
    if (!ListenDevice()) return fail();
    // The key must exist before CheckConnection, which sends it in the first request.
    if (!m_Cipher.KeyCreate(m_Key)) {
        Box("データ受信に失敗しました。");
        return fail();
    }

    m_pMessage = std::make_unique<CHttpMessage>();
    if (!CheckConnection()) return fail();
    if (m_strDevType != kDeviceType) {
        Box("主装置種別エラー発生");
        return fail();
    }
    if (m_strUnitPassword != m_strPassword) {
        Box("パスワードエラーです。");
        return fail();
    }
    return true;
}

// Example: at position 5 with step 19 it posts 5, sets the range 5-24 and leaves position at 24.
void CLinkSession::AdvanceProgress(int& position) {
    PostSetPos(position);
    m_nProgressStart = position;
    position += m_nProgressStep;
    PostProgressRange(m_nProgressStart, m_nProgressStart + m_nProgressStep, INT_MAX);
}

int CLinkSession::ServeFiles(int direction, int& position) {
    m_pMessage.reset();
    m_nPhase = 2;
    m_bConnected = 0;
    m_pAcceptedSocket = std::make_unique<CTimedSocket>();
    m_pAcceptedSocket->SetCipher(&m_Cipher, kCipherBoth);
    PostSetPos(position);
    // The remaining 95 of 100 progress points are shared among the files; m_nFileCount is above 0
    // here. Example: 5 files give steps of 19.
    m_nProgressStep = 95 / m_nFileCount;
    m_nProgressStart = position;
    PostProgressRange(position, position + m_nProgressStep, INT_MAX);

    for (;;) {
        m_pMessage = std::make_unique<CHttpMessage>();
        if (!ServiceProcess(direction)) {
            EndSession();
            return -1;
        }
        // Direction 1 serves only the first request, which phase 2 limits to the file list.
        if (direction == 1) return 1;
        // From the second request on, phase 3 lets transfer files be served.
        m_nPhase = 3;
        AdvanceProgress(position);
        if (m_TransferList.empty()) return FinishTransfer(0, 5000);
    }
}

int CLinkSession::ReceiveFiles(int& position) {
    m_pMessage.reset();
    m_nPhase = 3;
    // Runs once, before the first received file is converted.
    if (LinkFiles().BeginReceive) LinkFiles().BeginReceive();
    for (;;) {
        AdvanceProgress(position);
        platform::PumpEvents();
        m_pMessage = std::make_unique<CHttpMessage>();
        if (!ReceiveFile()) {
            EndSession();
            return -1;
        }
        if (m_TransferList.empty()) return FinishTransfer(200, 0);
    }
}

// Shows 100, pumps events ten times with an optional pause after each, waits an optional final
// pause and ends the session; 0 marks a finished transfer.
int CLinkSession::FinishTransfer(uint32_t pauseEachMs, uint32_t pauseAfterMs) {
    PostSetPos(100);
    for (int i = 0; i < 10; ++i) {
        platform::PumpEvents();
        if (pauseEachMs != 0) platform::SleepMs(pauseEachMs);
    }
    if (pauseAfterMs != 0) platform::SleepMs(pauseAfterMs);
    EndSession();
    return 0;
}

}  // namespace net
