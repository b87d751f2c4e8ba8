/*
 * Starts a cupsd of one test's own: a fresh temporary folder holds its two configuration files and
 * its spool, cache, state, temporary and log folders, and it listens only on a local socket inside
 * that folder. The constructor writes the configuration, starts cupsd as a child process, then
 * polls the socket until a connection succeeds or ten seconds pass. The destructor ends the child
 * before removing the folder. ScopedCupsServer sets the server the CUPS library uses and later
 * resets it to the default.
 */
#include "support/private_cups.h"

#include <cups/cups.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace quindel::test {

namespace fs = std::filesystem;

PrivateScheduler::PrivateScheduler() {
    std::string name = (fs::temp_directory_path() / "quindel-cups-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string's own buffer is written and then holds
    // the folder's name.
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder for cupsd");
    folder_ = name;
    // mkdtemp makes the folder readable by its owner only; this opens reading and entering to
    // group and others.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"spool", "cache", "state", "tmp", "log"}) fs::create_directory(folder_ / sub);
    socket_ = (folder_ / "cups.sock").string();

    // Every file and folder the scheduler writes is its own, the shared
    // scheduler's certificates and job files included.
    std::ofstream(folder_ / "cupsd.conf") << "Listen " << socket_ << "\n"
                                          << "Browsing No\nWebInterface No\nLogLevel warn\n"
                                          << "DefaultAuthType None\n"
                                          << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    std::ofstream(folder_ / "cups-files.conf") << "SystemGroup root\n"
                                               << "ServerRoot " << folder_.string() << "\n"
                                               << "RequestRoot " << (folder_ / "spool").string() << "\n"
                                               << "CacheDir " << (folder_ / "cache").string() << "\n"
                                               << "StateDir " << (folder_ / "state").string() << "\n"
                                               << "TempDir " << (folder_ / "tmp").string() << "\n"
                                               << "AccessLog " << (folder_ / "log/access_log").string() << "\n"
                                               << "ErrorLog " << (folder_ / "log/error_log").string() << "\n"
                                               << "PageLog " << (folder_ / "log/page_log").string() << "\n";
    // "-f" keeps cupsd in the foreground, so the child process is the scheduler itself; "-c" and
    // "-s" name the two files just written, and its output goes to cupsd.out in the folder.
    cupsd_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{"cupsd", "-f", "-c", (folder_ / "cupsd.conf").string(),
                                                                "-s", (folder_ / "cups-files.conf").string()},
                                       folder_ / "cupsd.out");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
        // Connects to the socket path as host with the local family, never encrypting, blocking,
        // and waiting up to 1000 ms; a connection means the scheduler answers.
        if (http_t* http =
                httpConnect2(socket_.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
            httpClose(http);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("the private cupsd did not start: see " + folder_.string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PrivateScheduler::~PrivateScheduler() {
    // The scheduler ends first so that nothing writes into the folder while it is removed.
    cupsd_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

ScopedCupsServer::ScopedCupsServer(const std::string& server) { cupsSetServer(server.c_str()); }

// A null server makes the CUPS library go back to its default.
ScopedCupsServer::~ScopedCupsServer() { cupsSetServer(nullptr); }

}  // namespace quindel::test
