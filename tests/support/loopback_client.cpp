#include "support/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quindel::test {

LoopbackClient::LoopbackClient(std::uint16_t port) : port_(port) {}

LoopbackClient::~LoopbackClient() { Disconnect(); }

// Send calls this only while no socket is open; on any failure it closes the half-made socket
// before throwing, so a later request starts from scratch.
void LoopbackClient::Connect() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Binding before connect fixes the client's address; a text that is not a dotted IPv4 address
    // fails inet_pton and throws just like a failed bind.
    if (!sourceAddress.empty()) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (::inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            Disconnect();
            throw std::runtime_error("cannot connect from " + sourceAddress);
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Disconnect();
        throw std::runtime_error("cannot connect to port " + std::to_string(port_));
    }
}

// Can be called twice: the descriptor is set to -1 after closing, which is also what makes Send
// reconnect.
void LoopbackClient::Disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

LoopbackClient::Response LoopbackClient::Get(const std::string& target) {
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    return Send(request + "\r\n");
}

LoopbackClient::Response LoopbackClient::Head(const std::string& target) {
    std::string request = "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    return Send(request + "\r\n", /*bodyless=*/true);
}

LoopbackClient::Response LoopbackClient::Post(const std::string& target, const std::string& body) {
    std::string request =
        "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers;
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    // Content-Length is the body's byte count, so the server reads exactly that much and the
    // connection stays usable for the next request.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return Send(request);
}

// Puts "NAME=value" into the cookie line, in place of a cookie of that name.
void LoopbackClient::KeepCookie(const std::string& pair) {
    // The name keeps its '=', so "ab=" does not match a kept "abc=1". Example: cookie "a=1; b=2"
    // and pair "a=3" drop "a=1", keep "b=2; " and give "b=2; a=3".
    const std::string name = pair.substr(0, pair.find('=') + 1);
    std::string kept;
    // Items are split on "; "; after the last one find gives npos, end becomes the length, and at
    // moves past it, ending the loop.
    for (std::size_t at = 0; at < cookie.size();) {
        const std::size_t end = std::min(cookie.find("; ", at), cookie.size());
        const std::string item = cookie.substr(at, end - at);
        if (item.rfind(name, 0) != 0) kept += item + "; ";
        at = end + 2;
    }
    cookie = kept + pair;
}

LoopbackClient::Response LoopbackClient::Raw(const std::string& request) { return Send(request); }

LoopbackClient::Response LoopbackClient::Send(const std::string& request, bool bodyless) {
    if (fd_ < 0) Connect();
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
    // SIGPIPE; what was not sent is dropped and the answer is still read.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may refuse before reading it all
        sent += static_cast<std::size_t>(n);
    }
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    Response response;
    std::vector<std::string> setCookies;  // every Set-Cookie, as a proxy may add its own
    char buffer[65536];
    for (;;) {
        // Stops once the headers, the four-byte blank line and length bytes of body have arrived;
        // until the headers are found it keeps reading.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // At end of stream or on an error, an answer whose headers came is returned with whatever
        // body arrived, and one with no headers throws.
        if (n <= 0) {
            Disconnect();
            if (headerEnd == std::string::npos) throw std::runtime_error("connection closed without an answer");
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = data.substr(0, headerEnd);
            // The status is the three characters after the first space, as in "HTTP/1.1 404 Not
            // Found"; std::stoi throws when they hold no digits.
            response.status = std::stoi(head.substr(head.find(' ') + 1, 3));
            // Skips the status line; each header line runs from one CRLF to the next, or to the
            // end of the head.
            std::size_t pos = head.find("\r\n");
            while (pos != std::string::npos && pos < head.size()) {
                const std::size_t next = head.find("\r\n", pos + 2);
                const std::string line =
                    head.substr(pos + 2, (next == std::string::npos ? head.size() : next) - pos - 2);
                const std::size_t colon = line.find(':');
                if (colon != std::string::npos) {
                    std::string name = line.substr(0, colon);
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    std::string value = line.substr(colon + 1);
                    // Only leading spaces are stripped. A repeated header keeps its last value in
                    // the map, which is why Set-Cookie values are also collected in a list.
                    value.erase(0, value.find_first_not_of(' '));
                    if (name == "set-cookie") setCookies.push_back(value);
                    response.headers[name] = value;
                }
                pos = next;
            }
            // A HEAD answer's Content-Length describes a body that never comes, so it is ignored
            // and length stays 0; an answer with no Content-Length is read as having no body.
            if (const auto it = response.headers.find("content-length"); it != response.headers.end() && !bodyless)
                length = std::stoul(it->second);
        }
    }
    // substr shortens the body when the connection closed before length bytes arrived; bytes past
    // length are dropped.
    response.body = data.substr(headerEnd + 4, length);
    // Only the NAME=value part before the first ';' is kept, without the cookie's attributes.
    for (const std::string& set : setCookies) KeepCookie(set.substr(0, set.find(';')));
    if (const auto it = response.headers.find("connection"); it != response.headers.end() && it->second == "close")
        Disconnect();
    return response;
}

}  // namespace quindel::test
