#pragma once
// ServerProcess: the quindel program run as its own process, in a folder of
// its own holding the ini file (the database location) and the background
// picture, under the restaurant's regional settings (pt_BR), on a free
// loopback port; stopped with TERM at the end.
//   test::ServerProcess server(database.Location(), {"/maxsessions=1200"});
//   test::PageClient page(server.Port());
//   server.ResidentKiB(); server.Threads();   // from /proc

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quindel::test {

// A loopback port no one listens on now.
std::uint16_t FreeLoopbackPort();

class ServerProcess {
public:
    // Raises std::runtime_error when the program does not listen within 15 s.
    ServerProcess(const std::string& databaseLocation, const std::vector<std::string>& switches = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    long ResidentKiB() const;
    long Threads() const;
    // What the program wrote on standard output and error so far.
    std::string Log() const;

private:
    long Status(const std::string& field) const;

    std::filesystem::path folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace quindel::test
