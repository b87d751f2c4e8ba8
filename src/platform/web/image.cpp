/*
 * Lets an Image control show a JPEG or PNG picture held as shared, unchangeable bytes with its
 * MIME type. Every way of setting a picture ends in the shared-pointer SetPicture, which stores
 * both and calls MarkChanged. Pictures read from files go through one process-wide cache keyed by
 * path and write time. That cache holds only weak pointers, so a file's bytes live while some
 * control still holds them. Pictures built into the program are kept for the whole process, keyed
 * by the address of their text.
 */
#include "platform/web/controls.h"

#include <turbojpeg.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace quindel::web {

namespace {

bool IsPng(const std::vector<unsigned char>& bytes) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The bytes must begin with these eight and hold at least one more, so an input of exactly
    // eight bytes is refused.
    return bytes.size() > sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

// Decoding the header is enough to refuse what is no JPEG picture without
// paying for the whole decompression.
bool IsJpeg(const std::vector<unsigned char>& bytes) {
    // The first two bytes are checked before any decompressor is made, so most other data is
    // turned away cheaply.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr) return false;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const int rc = tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                                       &subsampling, &colorspace);
    // The handle is destroyed whether or not the header call succeeded, and before its result is
    // read.
    tjDestroy(handle);
    return rc == 0 && width > 0 && height > 0;
}

// Gives PictureBytes a reference that stays valid when no picture is set.
const std::vector<unsigned char>& NoBytes() {
    static const std::vector<unsigned char> none;
    return none;
}

// The pictures files hold, one copy for the process while any control
// shows it (every session's screens load the same few files); a file
// written since is read again.
class PictureFiles {
public:
    struct Picture {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        std::string mimeType;
    };

    Picture Load(const std::string& path) {
        std::error_code ec;
        // A failed query leaves ec set: the file is then read on every call and never cached.
        const auto written = std::filesystem::last_write_time(path, ec);
        std::lock_guard lock(mutex_);
        if (!ec) {
            const auto it = files_.find(path);
            if (it != files_.end() && it->second.written == written) {
                // lock() fails once no control holds the bytes, and then the file is read again.
                if (auto bytes = it->second.bytes.lock()) return {std::move(bytes), it->second.mimeType};
            }
        }
        // Read runs while the mutex is held, so loads of any paths happen one at a time. If it
        // throws, files_ is left unchanged.
        Picture picture = Read(path);
        if (!ec) files_[path] = {picture.bytes, picture.mimeType, written};
        return picture;
    }

private:
    struct Entry {
        std::weak_ptr<const std::vector<unsigned char>> bytes;
        std::string mimeType;
        std::filesystem::file_time_type written;
    };

    static Picture Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
        auto bytes = std::make_shared<const std::vector<unsigned char>>((std::istreambuf_iterator<char>(in)),
                                                                        std::istreambuf_iterator<char>());
        // JPEG is tried first. Data that matches neither format throws, so a control is never
        // given an unknown MIME type.
        if (IsJpeg(*bytes)) return {std::move(bytes), "image/jpeg"};
        if (IsPng(*bytes)) return {std::move(bytes), "image/png"};
        throw std::runtime_error("Unsupported picture format in file \"" + path + "\"");
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> files_;
};

PictureFiles& Files() {
    static PictureFiles files;
    return files;
}

// The pictures built into the program, by the address of their text: one
// copy each, made by the first control that shows it, kept for the process.
std::shared_ptr<const std::vector<unsigned char>> EmbeddedBytes(const char* text) {
    static std::mutex mutex;
    static std::unordered_map<const char*, std::shared_ptr<const std::vector<unsigned char>>> pictures;
    std::lock_guard lock(mutex);
    // operator[] inserts an empty pointer for an address not seen yet, and the next line fills it.
    // Equal texts at two addresses therefore get two copies.
    auto& bytes = pictures[text];
    // strlen ends the bytes at the first zero byte.
    if (!bytes) bytes = std::make_shared<const std::vector<unsigned char>>(text, text + std::strlen(text));
    return bytes;
}

}  // namespace

void Image::LoadFromFile(const std::string& path) {
    PictureFiles::Picture picture = Files().Load(path);
    SetPicture(std::move(picture.bytes), std::move(picture.mimeType));
}

void Image::LoadJpeg(std::vector<unsigned char> bytes) {
    // The check comes before SetPicture, so on a throw the control keeps its current picture.
    if (!IsJpeg(bytes)) throw std::runtime_error("JPEG error #53");
    SetPicture(std::move(bytes), "image/jpeg");
}

void Image::SetPicture(std::vector<unsigned char> bytes, std::string mimeType) {
    SetPicture(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)), std::move(mimeType));
}

void Image::SetPicture(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string mimeType) {
    picture_ = std::move(bytes);
    mimeType_ = std::move(mimeType);
    MarkChanged();
}

void Image::SetEmbeddedPicture(const char* text, std::string mimeType) {
    SetPicture(EmbeddedBytes(text), std::move(mimeType));
}

void Image::ClearPicture() {
    // Clearing an empty control does nothing and marks nothing changed.
    if (!picture_) return;
    picture_.reset();
    mimeType_.clear();
    MarkChanged();
}

const std::vector<unsigned char>& Image::PictureBytes() const { return picture_ ? *picture_ : NoBytes(); }

void Image::SetStretch(bool stretch) {
    // An unchanged value does not mark the control changed.
    if (stretch_ == stretch) return;
    stretch_ = stretch;
    MarkChanged();
}

void Image::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["stretch"] = stretch_;
    // The renderer replaces this with the address it serves the bytes at.
    props["picture"] = nullptr;
}

}  // namespace quindel::web
