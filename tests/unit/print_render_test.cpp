/*
 * Builds small documents of bands, text boxes and rules, renders them to PDF with RenderPdf, and
 * reads the result back through the test helpers to check it. PdfWords gives word boxes in points
 * per page, which Mm turns into millimetres. Those positions are compared with the page setup's
 * margins and each box's offsets. Pixel darkness from PdfPageToGray checks rules and dotted
 * frames, and PdfToText and PdfFonts check the literal text and the fonts embedded. The last test
 * drives a Report subclass through preparing and printing.
 */
#include "platform/print/pdf_renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/print/print_error.h"
#include "platform/print/report.h"
#include "support/print_capture.h"

namespace quindel::print {
namespace {

using test::kPointsPerMm;
using test::PdfWords;

// Two pixels at 96 per inch, about 0.53 mm.
constexpr double kGap = 2.0 * 25.4 / 96.0;  // inner margin of a text box, mm
// A height of 0 makes the page grow with its content. The left and right margins of 1 leave 73 mm
// across, hence the widths of 73 below.
const PageSetup kTicket{.width = 75, .height = 0, .marginLeft = 1, .marginRight = 1, .marginTop = 7, .marginBottom = 7};

// PDF positions come in points. This turns them into millimetres to compare with the page setup.
double Mm(double points) { return points / kPointsPerMm; }

TEST(PrintRender, TextsSitInTheirBoxesAtTheirSizes) {
    Document doc(kTicket);
    doc.AddBand(
        Band{.height = 30}
            .Add(TextBox{.left = 10, .top = 1, .width = 50, .height = 5, .text = "LEFTWORD", .font = {.size = 9}})
            .Add(TextBox{.left = 0,
                         .top = 8,
                         .width = 69,
                         .height = 5,
                         .text = "RIGHTWORD",
                         .font = {.size = 7, .bold = true},
                         .align = Align::Right,
                         .wordWrap = false})
            .Add(TextBox{.left = 0,
                         .top = 15,
                         .width = 73,
                         .height = 9,
                         .text = "CENTRED",
                         .font = {.size = 20, .bold = true},
                         .align = Align::Center}));
    const RenderedDocument out = RenderPdf(doc);
    const test::PdfLayout pdf = PdfWords(out.pdf);

    ASSERT_EQ(out.pageCount, 1);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_NEAR(Mm(pdf.pages[0].first), 75.0, 0.05);
    // The page is 44 mm tall: a 7 mm top margin, the 30 mm band and a 7 mm bottom margin.
    EXPECT_NEAR(Mm(pdf.pages[0].second), 7 + 30 + 7, 0.05);  // the page grows with its content

    const auto left = pdf.Find("LEFTWORD").at(0);
    const auto right = pdf.Find("RIGHTWORD").at(0);
    const auto centred = pdf.Find("CENTRED").at(0);
    // The left margin of 1 plus the box's left of 10, then the box's inner gap.
    EXPECT_NEAR(Mm(left.xMin), 1 + 10 + kGap, 0.3);
    EXPECT_NEAR(Mm(right.xMax), 1 + 69 - kGap, 0.3);
    // The box spans 1..74 mm, so its centre is at 37.5.
    EXPECT_NEAR(Mm((centred.xMin + centred.xMax) / 2), 1 + 73 / 2.0, 0.3);
    EXPECT_NEAR(Mm(left.yMin), 7 + 1 + kGap / 2, 0.5);

    // Sizes in points, not the 96-per-inch pixels pango assumes by default:
    // a word's box is about 1.1 times the font size.
    EXPECT_NEAR((left.yMax - left.yMin) / 9.0, 1.12, 0.08);
    EXPECT_NEAR((centred.yMax - centred.yMin) / 20.0, 1.12, 0.08);

    const std::string fonts = test::PdfFonts(out.pdf);
    // The trailing space in "LiberationSans " keeps the bold font's name from satisfying the
    // second check.
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSans "), std::string::npos) << fonts;
}

TEST(PrintRender, WrappingStretchingAndSingleLineBoxes) {
    const std::string longText = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";
    Document doc(kTicket);
    doc.AddBand(Band{.height = 3}.Add(TextBox{
        .left = 0, .top = 0, .width = 30, .height = 3, .text = longText, .font = {.size = 9}, .stretch = true}));
    doc.AddBand(Band{.height = 5}.Add(TextBox{.left = 0, .top = 0, .width = 20, .height = 5, .text = "AFTER"}));
    doc.AddBand(Band{.height = 5}.Add(
        TextBox{.left = 0, .top = 0, .width = 20, .height = 5, .text = longText, .wordWrap = false}));
    const test::PdfLayout pdf = PdfWords(RenderPdf(doc).pdf);

    const auto alpha = pdf.Find("alpha");
    const auto mu = pdf.Find("mu");
    // "alpha" appears in the stretched box and in the single-line box, while "mu" appears only in
    // the first, since the single-line box cuts it.
    ASSERT_EQ(alpha.size(), 2u);
    // Wrapped within 30 mm over several lines, every word kept; the band grew,
    // so the next band starts below the last line.
    ASSERT_EQ(mu.size(), 1u);
    // More than two 9-pt lines below "alpha", so the text was wrapped over at least three lines.
    EXPECT_GT(mu[0].yMin, alpha[0].yMin + 2 * 9.0);
    EXPECT_LE(Mm(pdf.Find("epsilon").at(0).xMax), 1 + 30 + 0.1);
    // A tolerance of 1 pt. "AFTER" starts below the last wrapped line, not 3 mm below the first
    // band's top.
    EXPECT_GT(pdf.Find("AFTER").at(0).yMin, mu[0].yMax - 1.0);
    // The single-line box keeps its first words on one line and cuts the
    // rest at its right edge.
    EXPECT_NEAR(pdf.Find("beta").at(1).yMin, alpha[1].yMin, 0.01);
    EXPECT_LE(Mm(pdf.Find("beta").at(1).xMax), 1 + 20);
}

// Rows are 6 mm under a 13 mm heading: 13 + 45 x 6 = 283 fills page 1 exactly. Page 2 repeats the
// heading over the 15 rows left.
TEST(PrintRender, FixedPagesContinueWithTheGroupHeaderRepeated) {
    Document doc(PageSetup{.width = 75, .height = 297});
    doc.AddGroupHeader(
        Band{.height = 13}.Add(TextBox{.left = 0, .top = 1, .width = 73, .height = 4, .text = "HEADING"}));
    for (int i = 1; i <= 60; ++i) {
        doc.AddBand(Band{.height = 6}.Add(
            TextBox{.left = 0, .top = 1, .width = 73, .height = 4, .text = "row" + std::to_string(i)}));
    }
    doc.EndGroup();
    const RenderedDocument out = RenderPdf(doc);
    const test::PdfLayout pdf = PdfWords(out.pdf);

    // 283 mm usable: the heading and 45 rows, then the heading and 15 rows.
    ASSERT_EQ(out.pageCount, 2);
    ASSERT_EQ(pdf.pages.size(), 2u);
    // Fixed pages keep their set height, unlike the growing ticket.
    EXPECT_NEAR(Mm(pdf.pages[1].second), 297, 0.05);
    const auto headings = pdf.Find("HEADING");
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[1].page, 2);
    EXPECT_EQ(pdf.Find("row45").at(0).page, 1);
    EXPECT_EQ(pdf.Find("row46").at(0).page, 2);
    EXPECT_GT(pdf.Find("row46").at(0).yMin, headings[1].yMax);
}

TEST(PrintRender, RulesAndFramesAreDrawnWhereTheBandPutsThem) {
    Document doc(kTicket);
    // Drawn 7 mm lower on the page, below the top margin: the rule at 5 mm, the dotted bottom of
    // the 10..15 box at 15, and the dotted top of the 20..25 box at 20.
    doc.AddBand(
        Band{.height = 30}
            .Add(Rule{.left = 0, .top = 5, .width = 73, .style = LineStyle::Solid})
            .Add(TextBox{.left = 0, .top = 10, .width = 73, .height = 5, .text = "X", .frameBottom = LineStyle::Dotted})
            .Add(TextBox{.left = 0, .top = 20, .width = 73, .height = 5, .text = "Y", .frameTop = LineStyle::Dotted}));
    const int dpi = 200;
    const test::GrayPage page = test::PdfPageToGray(RenderPdf(doc).pdf, 1, dpi);
    // Rounds to the nearest pixel: 12 mm at 200 dpi is 94.49, giving 94.
    auto px = [&](double mm) { return static_cast<int>(mm * dpi / 25.4 + 0.5); };
    // The darkest share near a row, as anti-aliasing may spread a line over two.
    auto line = [&](double mmFromTop) {
        double best = 0;
        for (int y = px(mmFromTop) - 2; y <= px(mmFromTop) + 2; ++y) {
            // Measured between 1.5 and 73.5 mm, inside the 1..74 mm the lines span, so the ends do
            // not lower the share.
            best = std::max(best, page.DarkShare(y, px(1.5), px(73.5)));
        }
        return best;
    };
    // A solid line is nearly all dark. A dotted one is partly dark, so it falls between 0.2 and
    // 0.7.
    EXPECT_GT(line(7 + 5), 0.95);  // solid rule
    EXPECT_GT(line(7 + 15), 0.2);  // dotted, below the box
    EXPECT_LT(line(7 + 15), 0.7);
    EXPECT_GT(line(7 + 20), 0.2);  // dotted, above the box
    EXPECT_LT(line(7 + 20), 0.7);
    EXPECT_LT(line(7 + 8), 0.01);  // nothing between
    EXPECT_LT(line(7 + 28), 0.01);
}

// Angle brackets, ampersand, quotes and accented letters must come out as written, with no tag
// turning into bold.
TEST(PrintRender, TextIsNeverReadAsMarkup) {
    Document doc(kTicket);
    doc.AddBand(
        Band{.height = 5}.Add(TextBox{.left = 0, .top = 0, .width = 73, .height = 5, .text = "<b>Pão</b> & 'Açaí'"}));
    const std::string text = test::PdfToText(RenderPdf(doc).pdf);
    EXPECT_NE(text.find("<b>Pão</b> & 'Açaí'"), std::string::npos) << text;
}

// Counts its builds and prints the count, so the PDF shows which build a preparation used.
class OneLineReport : public Report {
public:
    using Report::Report;
    int builds = 0;

protected:
    Document Build() override {
        ++builds;
        Document doc(kTicket, "one line");
        doc.AddBand(
            Band{.height = 5}.Add(TextBox{.width = 73, .height = 5, .text = "build " + std::to_string(builds)}));
        return doc;
    }
};

TEST(PrintReport, PreparesAfreshAndRefusesWhatAServerCannotDo) {
    OneLineReport report("frxOneLine");
    EXPECT_EQ(report.PrintOptions.Printer, "Default");
    EXPECT_FALSE(report.PrintOptions.ShowDialog);

    // Preparing twice builds twice: the prepared PDF carries "build 2".
    report.PrepareReport(true);
    report.PrepareReport(true);
    ASSERT_TRUE(report.Prepared());
    EXPECT_NE(test::PdfToText(report.Prepared()->pdf).find("build 2"), std::string::npos);
    // PrepareReport(false) is refused with std::invalid_argument.
    EXPECT_THROW(report.PrepareReport(false), std::invalid_argument);

    // A dialog would wait for an operator at the server: refused before any job.
    report.PrintOptions.ShowDialog = true;
    EXPECT_THROW(report.Print(), PrintError);
}

}  // namespace
}  // namespace quindel::print
