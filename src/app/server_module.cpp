#include "app/server_module.h"

#include <algorithm>
#include <string_view>

#include "app/assets.h"
#include "app/favicon.h"

namespace quindel {

const std::string& TUniServerModule::CustomCSS() {
    // Embedded from custom.css by the build (see CMakeLists.txt).
    static const std::string css = [] {
        const EmbeddedAsset* end = kAppAssets + kAppAssetCount;
        const EmbeddedAsset* file = std::find_if(
            kAppAssets, end, [](const EmbeddedAsset& asset) { return std::string_view(asset.name) == "custom.css"; });
        return std::string(reinterpret_cast<const char*>(file->data), file->size);
    }();
    return css;
}

web::ServerSettings TUniServerModule::Settings() {
    web::ServerSettings settings;
    settings.title = "Quindel";
    settings.sessionTimeout = std::chrono::milliseconds(300000);
    settings.ajaxTimeout = std::chrono::milliseconds(180000);
    settings.customCss = CustomCSS();
    settings.favicon = QuindelFavicon();
    settings.connectionErrorMessage = "Connection Error";
    settings.connectionRetryMessage = "Retrying...";
    return settings;
}

}  // namespace quindel
