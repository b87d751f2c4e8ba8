#pragma once
// A run folder for one test: made the process's current folder, holding the
// ini file and the background picture as the server program finds them;
// the previous folder comes back and the folder goes at the end.
//   test::RunFolder folder; folder.Ini(database.Location()); folder.Picture();

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quindel::test {

class RunFolder {
public:
    RunFolder() : path_(std::filesystem::temp_directory_path() / ("quindel-screens-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~RunFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    void Ini(const std::string& content) const {
        std::ofstream(path_ / "ConexaoFirebird.ini", std::ios::binary) << content;
    }
    void Picture() const {
        std::filesystem::copy_file(QUINDEL_SOURCE_DIR "/demo/fundo_quindelmobile.jpg",
                                   path_ / "fundo_quindelmobile.jpg",
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace quindel::test
