#include "net/web/http_data_work.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/speed_dial_store.h"
#include "net/web/form_post.h"
#include "net/web/page_data.h"

namespace net {

namespace {

class PageDataWork : public HttpDataWork {
public:
    std::string BuildScript(CEasyHttpServer& server, const std::string& pageName,
                            const std::string& row) override {
        // While the duplicate check is on, the web edits of the speed dial go to copy A: the
        // first script after a post on a speed-dial page commits it, any other takes a new
        // snapshot.
        if (g_PhoneBookDuplicateCheck == 1) {
            if (server.m_SpeedDialPagePosted == 1) {
                SyncSpeedDialCopies(1);
                server.m_SpeedDialPagePosted = 0;
            } else {
                SyncSpeedDialCopies(0);
                g_SpeedDialUsageError = 0;
            }
        }
        std::vector<char> script(kPageDataSize + 1, '\0');
        BuildPageScriptData(pageName.c_str(), script.data(), kPageDataSize,
                            row.empty() ? nullptr : row.c_str());
        return std::string(script.data());
    }

    std::string ApplyFormPost(CEasyHttpServer& server, const std::string& path, std::string& body) override {
        g_SpeedDialUsageError = 0;
        DecodeFormPost(body.c_str());  // the body ends at its Content-Length (or a NUL byte in it)
        if (path.find("16tansyuku_") != std::string::npos || path.find("17tel_") != std::string::npos)
            server.m_SpeedDialPagePosted = 1;
        char text[512];
        if (g_SpeedDialUsageError == 1) {
            std::snprintf(text, sizeof text, "短縮番号 %04d の用途が「0」または範囲外に設定されています。",
                          g_SpeedDialUsageErrorEntry);
            return text;
        }
        if (g_SpeedDialDuplicateCount > 0) {
            std::snprintf(text, sizeof text,
                          "短縮番号%04d番と%04d番が重複して登録されています。\n"
                          "このままファイルの保存やダウンロードも可能ですが確認してください。",
                          g_SpeedDialDuplicatePair[0][0], g_SpeedDialDuplicatePair[0][1]);
            return text;
        }
        return {};
    }
};

}  // namespace

HttpDataWork& DefaultHttpDataWork() {
    static PageDataWork work;
    return work;
}

}  // namespace net
