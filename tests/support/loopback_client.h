#pragma once
// A small blocking HTTP/1.1 client for talking to a server on this machine
// (tests and benchmarks): one keep-alive connection, a cookie line kept
// from the answers, answers read by Content-Length.
//
//   LoopbackClient client(port);
//   auto page = client.Get("/");                 // takes the session cookie
//   auto answer = client.Post("/quindel/event", R"({"seq":1,"type":"init"})");
//   client.Head("/");                            // headers only
//   client.headers = "X-Forwarded-For: 10.0.0.7\r\n";   // sent with every request

#include <cstdint>
#include <map>
#include <string>

namespace quindel::test {

class LoopbackClient {
public:
    struct Response {
        int status = 0;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    explicit LoopbackClient(std::uint16_t port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    Response Get(const std::string& target);
    Response Head(const std::string& target);
    Response Post(const std::string& target, const std::string& body);
    // Sends bytes as they are and reads one answer (for malformed requests).
    Response Raw(const std::string& request);
    // Closes the connection, as the server does after its keep-alive time;
    // the next request opens another.
    void Disconnect();

    // The cookies sent with every request ("NAME=value; NAME2=value2"); each
    // Set-Cookie of an answer replaces the cookie of its name.
    std::string cookie;
    // Further header lines ("Name: value\r\n" each) sent with every request.
    std::string headers;
    // The loopback address to connect from (any of 127.0.0.0/8), so that
    // many clients are many client addresses; empty: the system's choice.
    std::string sourceAddress;

private:
    Response Send(const std::string& request, bool bodyless = false);
    void Connect();
    void KeepCookie(const std::string& pair);

    std::uint16_t port_;
    int fd_ = -1;
};

}  // namespace quindel::test
