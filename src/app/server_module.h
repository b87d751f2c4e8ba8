#pragma once
// TUniServerModule: the fixed settings of the server: page title, session
// and request timeouts, the custom style sheet with the button colour
// classes, the favicon and the texts shown while the server is unreachable.

#include "platform/web/server.h"

#include <string>

namespace quindel {

class TUniServerModule {
public:
    static web::ServerSettings Settings();
    // The style sheet sent with every page.
    static const std::string& CustomCSS();
};

}  // namespace quindel
