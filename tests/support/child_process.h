#pragma once
// ChildProcess: a server that one test starts for itself (a private CUPS
// scheduler, a private Firebird server) and owns: it can be frozen and
// thawed like a hung service, and it ends with the object, or with the test
// process should that die first.
//   ChildProcess cupsd({"cupsd", "-f", "-c", conf}, dir / "cupsd.log");
//   cupsd.Freeze();  // SIGSTOP: listens, answers nothing
//   cupsd.Thaw();

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quindel::test {

struct ChildOptions {
    std::vector<std::string> environment;  // "NAME=value" lines added to the test's own
    std::string user;                      // run as this user (and its groups) when not empty
};

class ChildProcess {
public:
    // Starts args[0] (looked up on PATH) with its output going to `log`.
    ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& log,
                 const ChildOptions& options = {});
    // Thaws it, asks it to end (TERM), and kills it when it has not after five seconds.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Freeze();
    void Thaw();
    // Ends it now (TERM, then KILL) and reaps it; true when it had still been running.
    bool End();

private:
    pid_t pid_ = -1;
};

}  // namespace quindel::test
