#pragma once
// Reading what was printed: the files that the CUPS capture queues write
// (see scripts/services/cups: <root>/<QUEUE>/<job id>-<title>.pdf, root
// from QUINDEL_PRINT_DIR or /var/tmp/quindel-print) and the text of PDF
// files through poppler's pdftotext.

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quindel::test {

std::filesystem::path CaptureFolder(const std::string& queue);

// The document of job `jobId` as the queue saved it; waits for it to
// arrive and fails the test (throws) after `timeout`.
std::string WaitForJob(const std::string& queue, int jobId,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Jobs that arrive on a queue after the watch was made, in job order.
class QueueWatch {
public:
    explicit QueueWatch(std::string queue);
    // Waits until `count` new jobs have arrived; returns their documents.
    std::vector<std::string> WaitForNew(std::size_t count,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The documents that arrived so far.
    std::vector<std::string> NewSoFar() const;

private:
    std::vector<std::filesystem::path> NewFiles() const;
    std::string queue_;
    std::set<std::string> before_;
};

// `pdftotext -layout`: the text as laid out, blanks between columns kept.
std::string PdfToText(const std::string& pdf);

// The lines of PdfToText with every run of blanks made one and the ends
// trimmed; empty lines dropped.
std::vector<std::string> PdfLines(const std::string& pdf);
// The same for a text that PdfToText gave already (a capture queue's).
std::vector<std::string> TextLines(const std::string& text);

// Succeeds when every expected text equals a line later than the line the
// previous one equalled; the failure shows all lines.
::testing::AssertionResult LinesInOrder(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& expected);

// Every word of a PDF with its box in points from the page's top left
// corner (`pdftotext -bbox`), and each page's size.
struct PdfWord {
    int page;  // from 1
    double xMin, yMin, xMax, yMax;
    std::string text;
};
struct PdfLayout {
    std::vector<std::pair<double, double>> pages;  // width, height in points
    std::vector<PdfWord> words;

    // Words equal to `text`, in reading order.
    std::vector<PdfWord> Find(const std::string& text) const;
};
PdfLayout PdfWords(const std::string& pdf);

// `pdffonts`: the table of fonts the PDF embeds.
std::string PdfFonts(const std::string& pdf);

// Page `page` (from 1) drawn in grey levels at `dpi` (`pdftoppm -gray`).
struct GrayPage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // row by row, 0 black to 255 white

    // Share of dark pixels in row `y` between columns `from` and `to`.
    double DarkShare(int y, int from, int to) const;
};
GrayPage PdfPageToGray(const std::string& pdf, int page, int dpi);

constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace quindel::test
