/*
 * Runs the built server program as a separate process for one test. Each instance gets a temporary
 * folder holding the ini file, the background picture and the log, and the child starts there on a
 * free loopback port. The constructor forks; the child sends its output to server.log, changes
 * into the folder and runs the binary with the port switch and any extra switches. The parent
 * polls the port until it accepts, and fails with the log when the child ends or fifteen seconds
 * pass. Status, ResidentKiB and Threads read the child's /proc status file.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quindel::test {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Listens(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

}  // namespace

// Binding port 0 lets the system choose; the socket is closed before the server binds the port.
std::uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(const std::string& databaseLocation, const std::vector<std::string>& switches) {
    // The counter together with the process id keeps folders apart for several servers in one
    // process and across processes.
    static std::atomic<int> count{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("quindel-server-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "ConexaoFirebird.ini") << databaseLocation << "\n";
    std::filesystem::copy_file(QUINDEL_SOURCE_DIR "/demo/fundo_quindelmobile.jpg", folder_ / "fundo_quindelmobile.jpg");
    port_ = FreeLoopbackPort();

    // The extra switches follow the port switch, in the order given.
    std::vector<std::string> args = {QUINDEL_BINARY, "/port=" + std::to_string(port_)};
    args.insert(args.end(), switches.begin(), switches.end());
    const std::string log = (folder_ / "server.log").string();
    const std::string folder = folder_.string();
    // The arguments, the log path and the folder are all built before fork, so the child only uses
    // data that already exists.
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit code 127 when the log cannot be opened or the folder cannot be entered; the parent
        // then sees the child end at start.
        if (out < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Listens(port_)) {
        int status = 0;
        // WNOHANG reaps a child that has already ended without waiting; pid_ becomes -1 so that
        // the destructor signals no one.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the server ended at start: " + Log());
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the server does not listen: " + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServerProcess::~ServerProcess() {
    // TERM, then a blocking wait that reaps the child before its folder is removed.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ServerProcess::Log() const {
    std::ifstream in(folder_ / "server.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Example: the line "VmRSS:    12345 kB" gives 12345, since strtol skips the leading blanks and
// stops at " kB"; a field that is not found gives 0.
long ServerProcess::Status(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return 0;
}

long ServerProcess::ResidentKiB() const { return Status("VmRSS"); }

long ServerProcess::Threads() const { return Status("Threads"); }

}  // namespace quindel::test
