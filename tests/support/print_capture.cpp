/*
 * Reads the documents that capture queues leave in per-queue folders, and turns PDFs into text,
 * word boxes, font tables or grey pixels by running the poppler command-line tools on a temporary
 * copy. JobFiles lists a queue's folder in name order and skips names that start with a dot;
 * WaitForJob and QueueWatch both poll that list every 10 ms until a deadline. QueueWatch records
 * the file names present when it is made, so its later calls see only files added since. Each PDF
 * helper writes the bytes through TempPdf, runs one tool through a shell pipe with Run, and parses
 * the tool's standard output.
 */
#include "support/print_capture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quindel::test {

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Finished jobs only: the backend writes under a hidden name, then renames.
std::vector<fs::path> JobFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // With an error code the iterator ends at once instead of throwing, so a queue folder that
    // does not exist yet reads as no jobs.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with(".")) continue;
        files.push_back(entry.path());
    }
    // Names begin with the six-digit padded job id (see WaitForJob), so name order is job order
    // for ids of up to six digits.
    std::sort(files.begin(), files.end());
    return files;
}

// A PDF in a temporary file for the poppler tools, removed afterwards.
class TempPdf {
public:
    explicit TempPdf(const std::string& pdf) {
        // The process id and a counter shared by all threads give each instance its own file, so
        // conversions running at once in one or several test processes do not overwrite each
        // other.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("quindel-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".pdf");
        // The temporary stream is flushed and closed at the end of this statement, before any tool
        // opens the file.
        std::ofstream(path_, std::ios::binary) << pdf;
    }
    ~TempPdf() {
        std::error_code ec;
        // The error-code form ignores a failed removal, so the destructor never throws.
        fs::remove(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Collects the command's whole standard output; a non-zero status from pclose (the shell's exit
// status, including a command that is not found) throws, so partial output is never returned.
std::string Run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run: " + command);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
    return out;
}

// "&amp;" is replaced last so that "&amp;lt;" ends as the literal text "&lt;" rather than "<". The
// search resumes one past the start of each replacement, so the inserted character is not scanned
// again.
std::string Unescape(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                                   {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
            text.replace(at, std::char_traits<char>::length(from), to);
        }
    }
    return text;
}

}  // namespace

// With QUINDEL_PRINT_DIR unset or empty, queue "Q" gives "/var/tmp/quindel-print/Q".
fs::path CaptureFolder(const std::string& queue) {
    const char* root = std::getenv("QUINDEL_PRINT_DIR");
    return fs::path(root && *root ? root : "/var/tmp/quindel-print") / queue;
}

std::string WaitForJob(const std::string& queue, int jobId, std::chrono::milliseconds timeout) {
    char prefix[32];
    // Job 42 gives the prefix "000042-", which matches a file such as "000042-<title>.pdf" but not
    // "0000420-".
    std::snprintf(prefix, sizeof prefix, "%06d-", jobId);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The folder is read at least once, even with a zero timeout.
    do {
        for (const fs::path& file : JobFiles(CaptureFolder(queue))) {
            if (file.filename().string().starts_with(prefix)) return ReadFile(file);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    throw std::runtime_error("job " + std::to_string(jobId) + " never arrived on " + queue);
}

QueueWatch::QueueWatch(std::string queue) : queue_(std::move(queue)) {
    // Only names are kept: a file written later under a name already present counts as old.
    for (const fs::path& file : JobFiles(CaptureFolder(queue_))) before_.insert(file.filename().string());
}

std::vector<fs::path> QueueWatch::NewFiles() const {
    std::vector<fs::path> files;
    for (const fs::path& file : JobFiles(CaptureFolder(queue_))) {
        if (!before_.contains(file.filename().string())) files.push_back(file);
    }
    return files;
}

std::vector<std::string> QueueWatch::NewSoFar() const {
    std::vector<std::string> documents;
    for (const fs::path& file : NewFiles()) documents.push_back(ReadFile(file));
    return documents;
}

std::vector<std::string> QueueWatch::WaitForNew(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The folder is listed again on each pass; files removed meanwhile drop out of the count.
    while (NewFiles().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error(std::to_string(count) + " new jobs expected on " + queue_ + ", " +
                                     std::to_string(NewFiles().size()) + " arrived");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The folder is listed once more here, so more than `count` documents come back when more
    // arrived after the last check.
    return NewSoFar();
}

std::string PdfToText(const std::string& pdf) {
    TempPdf file(pdf);
    // The output file "-" sends the text to standard output, which Run collects.
    return Run("pdftotext -layout '" + file.Path().string() + "' -");
}

std::vector<std::string> PdfLines(const std::string& pdf) { return TextLines(PdfToText(pdf)); }

std::vector<std::string> TextLines(const std::string& text) {
    // Form feeds, which separate pages in the tool's output, are folded in with spaces; after the
    // collapse each line has at most one blank at each end, which `ends` removes.
    static const std::regex blanks("[ \f]+");
    static const std::regex ends("^ | $");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Example: "  Total \f  10,00 " becomes "Total 10,00".
        line = std::regex_replace(std::regex_replace(line, blanks, " "), ends, "");
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

::testing::AssertionResult LinesInOrder(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& expected) {
    // `at` only moves forward and steps past each matched line, so expected {"A", "A"} needs two
    // lines equal to "A".
    std::size_t at = 0;
    for (const std::string& text : expected) {
        while (at < lines.size() && lines[at] != text) ++at;
        if (at == lines.size()) {
            std::string all;
            for (const std::string& line : lines) all += "  | " + line + "\n";
            return ::testing::AssertionFailure() << "\"" << text << "\" missing or out of order in:\n" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

PdfLayout PdfWords(const std::string& pdf) {
    TempPdf file(pdf);
    const std::string html = Run("pdftotext -bbox '" + file.Path().string() + "' -");
    static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    // One pattern matches both tags so they are visited in document order, which lets each word
    // take the number of pages seen so far as its page, counted from 1.
    static const std::regex either(R"re(<page [^>]*>|<word [^>]*>[^<]*</word>)re");

    PdfLayout layout;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), either); it != std::sregex_iterator(); ++it) {
        const std::string tag = it->str();
        std::smatch m;
        if (std::regex_match(tag, m, page)) {
            layout.pages.emplace_back(std::stod(m[1]), std::stod(m[2]));
        } else if (std::regex_match(tag, m, word)) {
            // The tool escapes XML characters in word text, so it is unescaped before comparison
            // with plain strings.
            layout.words.push_back({static_cast<int>(layout.pages.size()), std::stod(m[1]), std::stod(m[2]),
                                    std::stod(m[3]), std::stod(m[4]), Unescape(m[5])});
        }
    }
    return layout;
}

std::string PdfFonts(const std::string& pdf) {
    TempPdf file(pdf);
    return Run("pdffonts '" + file.Path().string() + "'");
}

GrayPage PdfPageToGray(const std::string& pdf, int page, int dpi) {
    TempPdf file(pdf);
    // First and last page both set to `page` renders that page alone; with no output name the
    // image goes to standard output.
    const std::string pgm = Run("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + file.Path().string() + "'");
    // Binary PGM: "P5", width, height, maximum value, one whitespace, pixels.
    std::istringstream in(pgm);
    std::string magic;
    int maxValue = 0;
    GrayPage image;
    in >> magic >> image.width >> image.height >> maxValue;
    // Consumes the single whitespace after the maximum value so the read starts on the first pixel
    // byte.
    in.get();
    // Only one byte per pixel (a maximum of 255) is handled.
    if (magic != "P5" || maxValue != 255) throw std::runtime_error("unexpected pdftoppm output");
    // The size_t cast makes the product in that type rather than in int.
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    return image;
}

double GrayPage::DarkShare(int y, int from, int to) const {
    // A row outside the image or an empty range gives 0.
    if (y < 0 || y >= height || from >= to) return 0.0;
    int dark = 0;
    // Values 0 to 127 count as dark; for example 3 dark pixels between columns 10 and 20 give 0.3.
    for (int x = from; x < to; ++x) dark += pixels[static_cast<size_t>(y) * width + x] < 128;
    return static_cast<double>(dark) / (to - from);
}

std::vector<PdfWord> PdfLayout::Find(const std::string& text) const {
    std::vector<PdfWord> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
                 [&](const PdfWord& w) { return w.text == text; });
    return found;
}

}  // namespace quindel::test
