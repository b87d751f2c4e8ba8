/*
 * Builds the server's settings from fixed values and command-line switches. TakeCommandLine writes
 * the switches into one process-wide settings object, and Settings then copies those fields over
 * its fixed values, so TakeCommandLine must run before Settings or the ServerSettings defaults
 * apply. CustomCSS finds the embedded style sheet on its first call and keeps that text for the
 * rest of the process.
 */
#include "app/server_module.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "app/assets.h"
#include "app/favicon.h"

namespace quindel {

namespace {

// What the command line set, applied over the fixed settings.
web::ServerSettings& Switches() {
    // A function-local static, made on first use and shared by TakeCommandLine and Settings.
    static web::ServerSettings switches;
    return switches;
}

}  // namespace

void TUniServerModule::TakeCommandLine(int argc, const char* const argv[]) {
    web::ServerSettings& switches = Switches();
    constexpr unsigned long kMostSessions = 100000;
    // An absent switch leaves the field's current value in place, through value_or.
    switches.maxSessions = web::NumberSwitch(argc, argv, "maxsessions", kMostSessions).value_or(switches.maxSessions);
    switches.maxSessionsPerAddress =
        web::NumberSwitch(argc, argv, "maxsessionsperaddress", kMostSessions).value_or(switches.maxSessionsPerAddress);
    switches.maxConnections =
        web::NumberSwitch(argc, argv, "maxconnections", kMostSessions).value_or(switches.maxConnections);
    switches.maxConnectionsPerAddress = web::NumberSwitch(argc, argv, "maxconnectionsperaddress", kMostSessions)
                                            .value_or(switches.maxConnectionsPerAddress);
    constexpr unsigned long kLongestRequestSeconds = 600;
    // The timeout changes only when the switch is present; its number is taken as seconds.
    if (const auto seconds = web::NumberSwitch(argc, argv, "requesttimeout", kLongestRequestSeconds))
        switches.requestTimeout = std::chrono::seconds(*seconds);
    const auto proxies = web::SwitchesFromCommandLine(argc, argv, "trustedproxy");
    // Only the first trustedproxy switch counts; any later ones are ignored.
    if (!proxies.empty()) switches.trustedProxy = std::string(proxies.front());
}

const std::string& TUniServerModule::CustomCSS() {
    // Embedded from custom.css by the build (see CMakeLists.txt).
    static const std::string css = [] {
        const EmbeddedAsset* end = kAppAssets + kAppAssetCount;
        const EmbeddedAsset* file = std::find_if(
            kAppAssets, end, [](const EmbeddedAsset& asset) { return std::string_view(asset.name) == "custom.css"; });
        // The lambda runs once, on the first call, and the copied text lives for the process.
        return std::string(reinterpret_cast<const char*>(file->data), file->size);
    }();
    return css;
}

web::ServerSettings TUniServerModule::Settings() {
    web::ServerSettings settings;
    settings.title = "Quindel";
    // 300000 ms is five minutes before an idle session ends; the ajax timeout of 180000 ms is
    // three minutes.
    settings.sessionTimeout = std::chrono::milliseconds(300000);
    settings.ajaxTimeout = std::chrono::milliseconds(180000);
    settings.customCss = CustomCSS();
    settings.favicon = QuindelFavicon();
    settings.connectionErrorMessage = "Connection Error";
    settings.connectionRetryMessage = "Retrying...";
    settings.maxSessions = Switches().maxSessions;
    settings.maxSessionsPerAddress = Switches().maxSessionsPerAddress;
    settings.maxConnections = Switches().maxConnections;
    settings.maxConnectionsPerAddress = Switches().maxConnectionsPerAddress;
    settings.requestTimeout = Switches().requestTimeout;
    settings.trustedProxy = Switches().trustedProxy;
    return settings;
}

}  // namespace quindel
