#pragma once
// A Firebird server of one test's own, on a loopback port and in a folder
// of its own (configuration, security database, lock files, databases), so
// that a test can stop and start it under a connected session and leave
// the server every other test uses alone, or hang it (it still takes
// connections, and answers nothing) and let it go on.
//   PrivateFirebird server;
//   TestDatabase db(kDemoScripts, server.Address());
//   server.Restart();
//   server.Hang();    // SIGSTOP
//   server.Resume();  // SIGCONT

#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace quindel::test {

class PrivateFirebird {
public:
    // Starts it on a free port; returns once it listens.
    PrivateFirebird();
    ~PrivateFirebird();
    PrivateFirebird(const PrivateFirebird&) = delete;
    PrivateFirebird& operator=(const PrivateFirebird&) = delete;

    // "127.0.0.1/<port>", the server part of a database location.
    std::string Address() const { return "127.0.0.1/" + std::to_string(port_); }

    void Stop();   // TERM, as an administrator stops it; every attachment is gone
    void Start();  // on the same port, with the same databases
    void Restart() { Stop(), Start(); }
    void Hang() { server_->Freeze(); }
    void Resume() { server_->Thaw(); }

private:
    std::filesystem::path folder_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

}  // namespace quindel::test
