// The work on the data image behind the web-setting pages: page-data scripts and form posts.
#include "net/http_server.h"

namespace net {

namespace {

class PageDataWork : public HttpDataWork {
public:
    std::string BuildScript(CEasyHttpServer&, const std::string&, const std::string&) override { return {}; }
    std::string ApplyFormPost(CEasyHttpServer&, const std::string&, std::string&) override { return {}; }
};

}  // namespace

HttpDataWork& DefaultHttpDataWork() {
    static PageDataWork work;
    return work;
}

}  // namespace net
