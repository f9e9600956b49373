// The web-setting pages' work on the data image behind the server: page-data scripts and form
// posts, under the request lock.
#pragma once

#include "net/http/http_server.h"

namespace net {

// The page data scripts and form posts of the web-setting pages.
HttpDataWork& DefaultHttpDataWork();

}  // namespace net
