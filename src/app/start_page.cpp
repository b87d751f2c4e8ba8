#include "app/start_page.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace quindel {

std::string ProgramExtension() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.extension().string();
}

void OpenStartPage(const std::string& url) {
    const char* const argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // The result is not looked at: no opener, no browser, the server goes on.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace quindel
