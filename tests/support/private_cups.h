#pragma once
// A CUPS scheduler of one test's own, on a local socket in a folder of its
// own, with no queue: a test freezes it to see what a hung spooler does,
// and leaves the spooler that every other test prints on alone.
//   PrivateScheduler cups;
//   ScopedCupsServer here(cups.Socket());  // this thread's CUPS calls go there
//   cups.Freeze();

#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace quindel::test {

class PrivateScheduler {
public:
    // Returns once the scheduler accepts connections; throws when it does
    // not within ten seconds.
    PrivateScheduler();
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    const std::string& Socket() const { return socket_; }
    // SIGSTOP: connections still queue up on its socket, nothing answers.
    void Freeze() { cupsd_->Freeze(); }
    void Thaw() { cupsd_->Thaw(); }

private:
    std::filesystem::path folder_;
    std::string socket_;
    std::unique_ptr<ChildProcess> cupsd_;
};

// Points the CUPS calls of the calling thread at `server` (a socket path or
// host:port) for the guard's life; the default comes back after.
class ScopedCupsServer {
public:
    explicit ScopedCupsServer(const std::string& server);
    ~ScopedCupsServer();
    ScopedCupsServer(const ScopedCupsServer&) = delete;
    ScopedCupsServer& operator=(const ScopedCupsServer&) = delete;
};

}  // namespace quindel::test
