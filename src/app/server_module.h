#pragma once
// TUniServerModule: the fixed settings of the server: page title, session
// and request timeouts, the custom style sheet with the button colour
// classes, the favicon and the texts shown while the server is unreachable;
// and the switches that fit the server to where it runs:
//   /maxsessions=N            sessions alive at once in all (default 500)
//   /maxsessionsperaddress=N  of them per client address (default 16)
//   /maxconnections=N         open connections at once (default 512)
//   /maxconnectionsperaddress=N  of them per peer address, the trusted proxy
//                             excepted (default 32)
//   /requesttimeout=N         seconds a request has from its first byte to
//                             arrive whole (default 5)
//   /trustedproxy=ADDRESS     the reverse proxy whose X-Forwarded-For names
//                             the client (see deploy/)
//   TUniServerModule::TakeCommandLine(argc, argv);   // before the module is made

#include "platform/web/server.h"

#include <string>

namespace quindel {

class TUniServerModule {
public:
    static web::ServerSettings Settings();
    static void TakeCommandLine(int argc, const char* const argv[]);
    // The style sheet sent with every page.
    static const std::string& CustomCSS();
};

}  // namespace quindel
