/*
 * Runs a Firebird server of one test's own from a temporary folder given to the firebird user: the
 * installed server's shared parts are linked in, while its configuration, a copy of the security
 * database and its lock folder belong to it alone. The port is chosen before the folder is made,
 * and firebird.conf binds the server to it on 127.0.0.1. Start launches the server as the firebird
 * user with FIREBIRD and FIREBIRD_LOCK pointing at the folder, then connects to the port until it
 * answers or ten seconds pass; Stop ends the child, after which Start can run again on the same
 * port.
 */
#include "support/private_firebird.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace quindel::test {

namespace fs = std::filesystem;

namespace {

const fs::path kInstalled = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const fs::path kSecurityDatabase = "/var/lib/firebird/3.0/system/security3.fdb";

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now.
int FreePort() {
    // Binding port 0 lets the system choose a free port, read back with getsockname; the socket is
    // closed before the server binds it.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0) close(s);
        throw std::runtime_error("no free port for a private Firebird server");
    }
    close(s);
    return ntohs(address.sin_port);
}

// A connection that succeeds means something listens; it is closed at once.
bool Listens(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected = s >= 0 && connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0) close(s);
    return connected;
}

// The server runs as the firebird user, so what it writes must be that user's; a missing user or a
// failed chown throws.
void GiveToFirebird(const fs::path& path) {
    const passwd* firebird = getpwnam("firebird");
    if (firebird == nullptr || chown(path.c_str(), firebird->pw_uid, firebird->pw_gid) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to the firebird user");
}

}  // namespace

PrivateFirebird::PrivateFirebird() : port_(FreePort()) {
    std::string name = (fs::temp_directory_path() / "quindel-firebird-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder for firebird");
    folder_ = name;
    GiveToFirebird(folder_);
    // The installed server's messages, character sets and plugins; a
    // configuration, a security database (a copy: same SYSDBA password)
    // and lock files of its own.
    for (const char* shared : {"firebird.msg", "intl", "lib", "plugins", "UDF", "plugins.conf", "fbtrace.conf"})
        fs::create_symlink(kInstalled / shared, folder_ / shared);
    fs::create_directory(folder_ / "lock");
    GiveToFirebird(folder_ / "lock");
    fs::copy_file(kSecurityDatabase, folder_ / "security3.fdb");
    GiveToFirebird(folder_ / "security3.fdb");
    // An empty alias file, so databases are reached by their full paths.
    std::ofstream(folder_ / "databases.conf") << "\n";
    // The chosen port, loopback only, the copied security database, and no UDF libraries.
    std::ofstream(folder_ / "firebird.conf") << "RemoteServicePort = " << port_ << "\n"
                                             << "RemoteBindAddress = 127.0.0.1\n"
                                             << "SecurityDatabase = " << (folder_ / "security3.fdb").string() << "\n"
                                             << "UdfAccess = None\n";
    Start();
}

PrivateFirebird::~PrivateFirebird() {
    // The server ends first so that it no longer holds files in the folder being removed.
    server_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void PrivateFirebird::Stop() {
    // Stop does nothing when no server runs, so it can be called twice.
    if (server_) server_->End();
    server_.reset();
}

void PrivateFirebird::Start() {
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/sbin/firebird"}, folder_ / "firebird.log",
        ChildOptions{.environment = {"FIREBIRD=" + folder_.string(), "FIREBIRD_LOCK=" + (folder_ / "lock").string()},
                     .user = "firebird"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls by connecting every 20 ms; a server that never listens throws with the folder named,
    // where firebird.log shows why.
    while (!Listens(port_)) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("the private Firebird server did not start: see " + folder_.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace quindel::test
