#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quindel::test {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& log,
                           const ChildOptions& options) {
    // Everything the child needs is made before fork: the test process may
    // run other threads, so the child only calls what is safe after fork.
    std::vector<std::string> argText = args;
    std::vector<char*> argv = Pointers(argText);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
    envText.insert(envText.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp = Pointers(envText);
    const passwd* account = nullptr;
    if (!options.user.empty()) {
        account = getpwnam(options.user.c_str());
        if (account == nullptr) throw std::runtime_error("no user " + options.user);
    }
    const uid_t uid = account ? account->pw_uid : 0;
    const gid_t gid = account ? account->pw_gid : 0;
    const std::string logPath = log.string();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) dup2(out, STDOUT_FILENO), dup2(out, STDERR_FILENO), close(out);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, STDIN_FILENO), close(in);
        // Its own process group: signals meant for the test's terminal stay there.
        setpgid(0, 0);
        // A folder every user may enter: the test's own may be closed to the server's user.
        if (chdir("/") != 0) _exit(126);
        if (account != nullptr &&
            (setgid(gid) != 0 || initgroups(options.user.c_str(), gid) != 0 || setuid(uid) != 0)) {
            _exit(126);
        }
        // After the change of user, which would clear it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() { End(); }

void ChildProcess::Freeze() { kill(pid_, SIGSTOP); }

void ChildProcess::Thaw() { kill(pid_, SIGCONT); }

bool ChildProcess::End() {
    if (pid_ <= 0) return false;
    const pid_t pid = pid_;
    pid_ = -1;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return true;
}

}  // namespace quindel::test
