/*
 * Holds many half-finished HTTP requests open against the server under test. Each connection sends
 * only a request line, and a background thread polls them all and reconnects any that the server
 * closed or that failed to connect. The constructor fills fds_ before the thread starts, and after
 * that only the thread writes it. The destructor sets the stop flag and joins the thread before it
 * closes the sockets.
 */
#include "support/unfinished_requests.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quindel::test {

int ConnectFrom(std::uint16_t port, const std::string& source) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // Binding before connect fixes the source address, so connections can come from another
    // loopback address such as 127.0.0.2.
    if (!source.empty() && (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
                            ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)) {
        ::close(fd);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

UnfinishedRequests::UnfinishedRequests(std::uint16_t port, std::string source, int count)
    : port_(port), source_(std::move(source)) {
    for (int i = 0; i < count; ++i) fds_.push_back(Open());
    renewer_ = std::thread([this] { Renew(); });
}

UnfinishedRequests::~UnfinishedRequests() {
    stop_ = true;
    renewer_.join();
    for (const int fd : fds_) ::close(fd);
}

int UnfinishedRequests::Open() const {
    const int fd = ConnectFrom(port_, source_);
    const std::string start = "GET / HTTP/1.1\r\n";
    // The blank line that would end the headers is never sent, so the server never receives a
    // complete request.
    if (fd >= 0) ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    return fd;
}

void UnfinishedRequests::Renew() {
    while (!stop_) {
        // A connection the server closed reads as ready (its end); one that
        // could not be made (-1) is left out of the poll and made again.
        std::vector<pollfd> polled;
        for (const int fd : fds_) polled.push_back({fd, POLLIN, 0});
        ::poll(polled.data(), polled.size(), 10);
        for (std::size_t i = 0; i < fds_.size(); ++i) {
            // Any event on a socket, whether the server closed it or sent data, causes a close and
            // a reconnect; entries of -1 are retried on every round.
            if (fds_[i] >= 0 && polled[i].revents == 0) continue;
            if (fds_[i] >= 0) ::close(fds_[i]);
            fds_[i] = Open();
        }
    }
}

}  // namespace quindel::test
