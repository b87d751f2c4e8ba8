#pragma once
// What the server serves without a session: the page, the browser runtime
// (client/*.js, client/*.css, built into the binary), the custom style
// sheet and the favicon in its sizes. Built once from the settings.

#include "platform/web/reply.h"
#include "platform/web/server.h"

#include <map>
#include <optional>
#include <string>

namespace quindel::web::detail {

class StaticFiles {
public:
    explicit StaticFiles(const ServerSettings& settings);

    // The page of the session `pageId`. Phones get it as it is; other
    // browsers get the same page in a phone-width column.
    std::string Page(const std::string& userAgent, const std::string& pageId) const;
    // A file by its request path, or nullopt.
    std::optional<Reply> Find(const std::string& path) const;

private:
    const ServerSettings settings_;
    std::map<std::string, Reply> files_;
};

// The Windows icon container holding the given PNG images.
std::vector<unsigned char> BuildIco(const std::vector<FaviconImage>& images);

// True for the user agents of phones and tablets.
bool IsMobileUserAgent(const std::string& userAgent);

}  // namespace quindel::web::detail
