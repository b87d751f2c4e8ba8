/*
 * Builds, once from the server settings, a map from request path to a ready reply: each embedded
 * runtime asset under /quindel/, the custom style sheet, one PNG per favicon size and, when there
 * is any image, a /favicon.ico that packs those same PNGs. Find answers only by an exact path
 * match. Page writes the HTML shell of one session: it escapes the title, the page id and the
 * messages, picks a mobile or desktop class from the user agent, and links the favicons, style
 * sheets and client script that Find serves.
 */
#include "platform/web/static_files.h"

#include "platform/web/embedded_assets.h"

#include <algorithm>

namespace quindel::web::detail {

namespace {

// Replaces the five characters that could close an attribute value or open a tag, so settings text
// and the page id can go inside the title and double-quoted attributes; e.g. a title of A & "B"
// becomes A &amp; &quot;B&quot;.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Matches the name's ending, case-sensitively, and a name shorter than the suffix never matches;
// anything else, e.g. "logo.JPG", gets application/octet-stream.
std::string ContentTypeOf(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".js")) return "text/javascript; charset=utf-8";
    if (endsWith(".css")) return "text/css; charset=utf-8";
    if (endsWith(".svg")) return "image/svg+xml";
    if (endsWith(".png")) return "image/png";
    return "application/octet-stream";
}

// Every reply built here is marked no-cache, so the browser revalidates it on each use.
Reply File(std::string contentType, std::string body) {
    Reply reply;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    reply.cacheControl = "no-cache";
    return reply;
}

// Appends the low `bytes` bytes of value, lowest first, and drops the higher ones; e.g. 0x0102
// with 2 bytes appends 0x02 and then 0x01.
void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

// Matching is by case-sensitive substring, and one marker is enough; "Mobi" also matches any agent
// that contains "Mobile".
bool IsMobileUserAgent(const std::string& userAgent) {
    static const char* const markers[] = {"Mobi", "Android", "iPhone", "iPad", "iPod", "Windows Phone"};
    return std::any_of(std::begin(markers), std::end(markers),
                       [&](const char* m) { return userAgent.find(m) != std::string::npos; });
}

// The output is a 6-byte header, then one 16-byte directory entry per image, then the PNG data in
// the same order as the entries.
std::vector<unsigned char> BuildIco(const std::vector<FaviconImage>& images) {
    std::vector<unsigned char> out;
    PutLittleEndian(out, 0, 2);  // reserved
    PutLittleEndian(out, 1, 2);  // icon
    PutLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
    // The first image starts right after the header and all entries; with 3 images that is 6 + 3 ×
    // 16 = 54, and each next offset grows by the size of the PNG before it.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const FaviconImage& image : images) {
        const auto side = static_cast<std::uint32_t>(image.size >= 256 ? 0 : image.size);  // 0 means 256
        PutLittleEndian(out, side, 1);
        PutLittleEndian(out, side, 1);
        PutLittleEndian(out, 0, 1);   // no palette
        PutLittleEndian(out, 0, 1);   // reserved
        PutLittleEndian(out, 1, 2);   // colour planes
        PutLittleEndian(out, 32, 2);  // bits per pixel
        // The PNG bytes are stored unchanged, so the entry records their exact length.
        PutLittleEndian(out, static_cast<std::uint32_t>(image.png.size()), 4);
        PutLittleEndian(out, offset, 4);
        offset += static_cast<std::uint32_t>(image.png.size());
    }
    for (const FaviconImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
    return out;
}

StaticFiles::StaticFiles(const ServerSettings& settings) : settings_(settings) {
    for (std::size_t i = 0; i < kEmbeddedAssetCount; ++i) {
        const EmbeddedAsset& asset = kEmbeddedAssets[i];
        files_["/quindel/" + std::string(asset.name)] =
            File(ContentTypeOf(asset.name), std::string(reinterpret_cast<const char*>(asset.data), asset.size));
    }
    // Registered even when the setting is empty, so the path the page links always has an entry.
    files_["/quindel/custom.css"] = File("text/css; charset=utf-8", settings_.customCss);
    for (const FaviconImage& image : settings_.favicon) {
        // The body stays empty and the image goes in bytes, a shared pointer to a new copy of the
        // PNG that copies of this reply share.
        Reply png = File("image/png", {});
        png.bytes = std::make_shared<const std::vector<unsigned char>>(image.png);
        files_["/quindel/favicon-" + std::to_string(image.size) + ".png"] = std::move(png);
    }
    // With no favicon images there is no /favicon.ico entry at all, and Find returns nullopt for
    // it.
    if (!settings_.favicon.empty()) {
        Reply ico = File("image/x-icon", {});
        ico.bytes = std::make_shared<const std::vector<unsigned char>>(BuildIco(settings_.favicon));
        files_["/favicon.ico"] = std::move(ico);
    }
}

// Returns a copy of the stored reply; the path is not normalised, so a trailing slash or a query
// string does not match.
std::optional<Reply> StaticFiles::Find(const std::string& path) const {
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::string StaticFiles::Page(const std::string& userAgent, const std::string& pageId) const {
    const bool mobile = IsMobileUserAgent(userAgent);
    std::string icons;
    // One link per size, pointing at the same favicon-N.png paths the constructor registers.
    for (const FaviconImage& image : settings_.favicon) {
        const std::string size = std::to_string(image.size);
        icons += "<link rel=\"icon\" type=\"image/png\" sizes=\"" + size + "x" + size + "\" href=\"/quindel/favicon-" +
                 size + ".png\">\n";
    }
    // The page id, timeout and messages go into data- attributes of the app element; the timeout
    // is written as its raw count.
    return "<!DOCTYPE html>\n<html lang=\"pt-BR\" class=\"" + std::string(mobile ? "q-mobile" : "q-desktop") +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, maximum-scale=1, "
           "user-scalable=no\">\n"
           "<title>" +
           EscapeHtml(settings_.title) + "</title>\n" + icons +
           "<link rel=\"stylesheet\" href=\"/quindel/client.css\">\n"
           "<link rel=\"stylesheet\" href=\"/quindel/custom.css\">\n"
           "</head>\n<body>\n<div id=\"q-app\" data-page=\"" +
           EscapeHtml(pageId) + "\" data-ajax-timeout=\"" + std::to_string(settings_.ajaxTimeout.count()) +
           "\" data-error-message=\"" + EscapeHtml(settings_.connectionErrorMessage) + "\" data-retry-message=\"" +
           EscapeHtml(settings_.connectionRetryMessage) +
           "\"></div>\n<script src=\"/quindel/client.js\"></script>\n</body>\n</html>\n";
}

}  // namespace quindel::web::detail
