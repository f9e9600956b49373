// The link to the main unit: one session object through which the application receives and
// sends the main unit's data and the speed-dial data. A session runs two connections: A, opened
// by the PC to the unit for the connection check, and B, opened by the unit to the PC's listen
// port, which carries the file list and the files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/link/link_cipher.h"
#include "net/link/timed_socket.h"

namespace net {

// The header values of one exchange.
class CHttpMessage {
public:
    virtual ~CHttpMessage();  // wipes the credentials

    std::string m_strDate;
    std::string m_strTitle;
    std::string m_strConnection;
    std::string m_strAuthorization;  // the decoded credentials
    std::string m_strAcceptEncoding;
    std::string m_strHost;
    std::string m_strServer;
    std::string m_strContentLength;
    int m_nContentLength = -1;        // -1 = unknown
    bool m_BadContentLength = false;  // a value that is no length, or one above the limit
};

using TransferList = std::vector<std::string>;

// The files of a main-unit data receive and send, in order.
extern const std::array<const char*, 10> g_UnitReceiveFiles;
extern const std::array<const char*, 32> g_UnitSendFiles;
// Every name the link lists and serves.
extern const std::array<const char*, 72> g_TransferFileNames;
bool IsTransferFileName(const std::string& name);
// A file name as the link compares it: ASCII letters in lower case.
std::string LowerFileName(std::string name);

// Flags 0-19: the speed-dial blocks of 500 entries; flag 20: the extension phone book.
using SpeedDialSelection = std::array<int, 21>;

class CLinkSession {
public:
    static constexpr int kMaxBody = 16 * 1024 * 1024;
    static constexpr const char* kTempFolder = "qBU_N";
    static constexpr const char* kDeviceType = "qB/N";
    static constexpr const char* kFileListName = "file_list.xml";

    CLinkSession();
    virtual ~CLinkSession();
    CLinkSession(const CLinkSession&) = delete;
    CLinkSession& operator=(const CLinkSession&) = delete;

    // The four transfers: 0 success, -1 failure. The sockets are deleted afterwards either way.
    int ReceiveUnitData(int slow);
    int ReceiveSpeedDialData();
    int SendUnitData(int slow);
    int SendSpeedDialData(const SpeedDialSelection& selection);

    // One session: direction 1 receives the listed files, 0 serves them. 0 or -1.
    int RunTransfer(int direction);
    int CheckConnection();
    int ReceiveFile();
    int BuildRequest(int kind, std::string& text);
    void AppendHeaders(int kind, int isRequest, std::string& text);
    int ReadBody(std::string& body, int length);
    int ListenDevice();

    int ServiceProcess(int direction);
    int ConnectDevice();
    int ParseRequestLine(const std::string& line);
    int ParseStatusLine(const std::string& line);
    int ParseHeaderLine(const std::string& line);
    int CheckAuthorization(const std::string& credentials) const;
    int SendResponseHeader(int code, CTcpSocket& socket);

    int WriteFileList(int direction);
    void SetWorkFolder(const std::string& folder);
    std::string GetWorkFolder() const { return m_strWorkFolder; }
    std::string MakeTempFile();
    int GetStatusClass() const;
    void SetUnitAddress(const std::string& host, int port);
    void SetPeerAddresses(const std::string& unitHost, int unitPort, const std::string& pcAddress,
                          int pcPort);
    // The dset files of groups 0-8; 1 when every group was built (the old files are deleted first).
    int BuildUnitDataFiles();
    int BuildSystemSpeedDialFile();
    int BuildExtensionBookFile();
    void PostProgressRange(int start, int end, int total);
    void PostBuildProgressRange(int start, int end, int total);

    // Fields.
    std::unique_ptr<CTimedSocket> m_pClientSocket;
    std::unique_ptr<CTimedSocket> m_pListenSocket;
    std::unique_ptr<CTimedSocket> m_pAcceptedSocket;
    int m_nPhase = 0;
    int m_nMethod = 0;
    int m_nStatusCode = 0;
    std::string m_strWorkFolder;
    std::string m_strPassword;
    std::string m_strTarget;
    std::string m_strLocalAddress;
    std::string m_strUnitHost = "Localhost";
    int m_nUnitPort = 9000;
    int m_nListenPort = 9000;
    std::string m_szFileListPath;
    std::string m_szTransferPath;
    std::unique_ptr<CHttpMessage> m_pMessage;
    std::string m_strFwVer;
    std::string m_strDevType;
    std::string m_strUnitPassword;
    TransferList m_TransferList;
    TransferList m_SessionFiles;  // the list as the session started: what the unit may fetch
    int m_nFileCount = 0;
    std::string m_strCurrentFile;
    int m_nProgressStart = 0;
    int m_nProgressStep = 0;
    int m_bConnected = 0;
    int m_bSlow = 0;
    int m_bFw501 = 0;
    LinkKey m_Key{};
    LinkCipher m_Cipher;

private:
    std::string WorkPath(const std::string& name) const;
    void DeleteTempFiles();
    void EndSession();
    void DeleteSockets();
    // Runs the transfer of the files now listed (direction 1 receives, 0 sends), then drops the
    // sockets; the transfer's result.
    int TransferListed(int direction, int slow);
    void RemoveFromList(const std::string& name);
    int SendRequest(int kind, CTcpSocket& socket);
    int ReadReply(int seconds);
    int ReadRequest();
    int Refuse(int code);
    void Box(const std::string& text);
    int AcceptUnit();
    // The steps of RunTransfer; each ends the session when it fails or the transfer is done.
    // Connection A, the listening socket, the key and the connection check; false when the list
    // is empty (nothing is started) or a step fails.
    bool ConnectForTransfer(int direction);
    // Connection B: serves the unit's requests; 1 when the files are to be received next, else
    // the transfer's result.
    int ServeFiles(int direction, int& position);
    // Fetches every listed file; the transfer's result.
    int ReceiveFiles(int& position);
    void AdvanceProgress(int& position);
    // Shows the end of the progress, lets the events through and ends the session; 0.
    int FinishTransfer(uint32_t pauseEachMs, uint32_t pauseAfterMs);
};

// The unit's values in its reply to the connection check.
struct UnitValues {
    std::string FwVer;
    std::string DevType;
    std::string Password;
};
// Reads the reply body through the XML reader, in memory (code page 932, element texts trimmed,
// nothing loaded from outside it). False when it is no document or lacks one of "fw_ver",
// "dev_type" and "password".
bool ReadConnectionReply(const std::string& body, UnitValues& values);

// Overwrites a text that held a secret, then empties it.
void WipeText(std::string& text);

// The maintenance password of the data image: program code 000's four characters, trailing
// blanks removed.
std::string ReadMaintenancePassword();

}  // namespace net
