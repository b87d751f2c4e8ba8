#pragma once
// Connections that misbehave on purpose, for the tests of the server's
// connection limits: a socket connected from a loopback address of one's
// choosing, and a client that holds many connections with a request begun
// and never finished, making each one again as soon as the server closes it.
//
//   const int fd = test::ConnectFrom(port, "127.0.0.2");   // -1 on failure
//   test::UnfinishedRequests flood(port, "127.0.0.2", 520); // until it goes

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace quindel::test {

// A socket connected to the loopback port from the loopback address
// `source` (empty: the system's choice), or -1.
int ConnectFrom(std::uint16_t port, const std::string& source);

class UnfinishedRequests {
public:
    // Opens `count` connections from `source`, each sending only the first
    // line of a request.
    UnfinishedRequests(std::uint16_t port, std::string source, int count);
    ~UnfinishedRequests();
    UnfinishedRequests(const UnfinishedRequests&) = delete;
    UnfinishedRequests& operator=(const UnfinishedRequests&) = delete;

private:
    int Open() const;
    void Renew();

    std::uint16_t port_;
    std::string source_;
    std::vector<int> fds_;  // the renewing thread's once it runs
    std::atomic<bool> stop_{false};
    std::thread renewer_;
};

}  // namespace quindel::test
