#include "platform/print/pagination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quindel::print {
namespace {

// Bands told apart by their height, which is also what they measure.
Band Of(double height) { return Band{.height = height}; }

double Designed(const Band& band) { return band.height; }

// Page by page, the heights of the bands placed on it and where.
std::vector<std::vector<std::pair<double, double>>> Placement(const std::vector<LaidOutPage>& pages) {
    std::vector<std::vector<std::pair<double, double>>> out;
    for (const LaidOutPage& page : pages) {
        out.emplace_back();
        for (const PlacedBand& band : page.bands) out.back().emplace_back(band.height, band.top);
    }
    return out;
}

const PageSetup kTall{.width = 75, .height = 100, .marginTop = 10, .marginBottom = 10};  // 80 mm usable

TEST(PrintPagination, GroupHeaderRepeatsOnEveryPageItsGroupContinuesOn) {
    Document doc(kTall);
    doc.AddBand(Of(5));
    doc.AddGroupHeader(Of(10));
    for (int i = 0; i < 4; ++i) doc.AddBand(Of(30));
    doc.EndGroup();
    doc.AddBand(Of(31));  // does not fit after the last row: a page of its own, without header

    const auto pages = Paginate(doc, Designed);
    using P = std::vector<std::pair<double, double>>;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Placement(pages)[0], (P{{5, 0}, {10, 5}, {30, 15}, {30, 45}}));
    EXPECT_EQ(Placement(pages)[1], (P{{10, 0}, {30, 10}, {30, 40}}));
    EXPECT_EQ(Placement(pages)[2], (P{{31, 0}}));
    for (const LaidOutPage& page : pages) EXPECT_EQ(page.height, 100);
}

TEST(PrintPagination, HeaderThatDoesNotFitOpensTheNextPageOnce) {
    Document doc(kTall);
    doc.AddBand(Of(75));
    doc.AddGroupHeader(Of(10));
    doc.AddBand(Of(20));
    const auto pages = Paginate(doc, Designed);
    using P = std::vector<std::pair<double, double>>;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Placement(pages)[1], (P{{10, 0}, {20, 10}}));
}

TEST(PrintPagination, BandsThatFillThePageExactlyStayOnIt) {
    Document doc(kTall);
    // 0.1 mm steps do not add up exactly in binary.
    for (int i = 0; i < 800; ++i) doc.AddBand(Of(0.1));
    EXPECT_EQ(Paginate(doc, Designed).size(), 1u);
    doc.AddBand(Of(0.1));
    EXPECT_EQ(Paginate(doc, Designed).size(), 2u);
}

TEST(PrintPagination, GrowingPageHoldsEverythingAndMeasuresItsContent) {
    Document doc(PageSetup{.width = 75, .height = 0, .marginTop = 7, .marginBottom = 7});
    doc.AddGroupHeader(Of(6));
    for (int i = 0; i < 100; ++i) doc.AddBand(Of(10));
    const auto pages = Paginate(doc, [](const Band& band) { return band.height + 1; });  // stretched
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].bands.size(), 101u);
    EXPECT_DOUBLE_EQ(pages[0].height, 7 + (6 + 1) + 100 * (10 + 1) + 7);
}

TEST(PrintPagination, EmptyDocumentIsOneBlankPage) {
    const auto pages = Paginate(Document(kTall), Designed);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].bands.empty());
}

}  // namespace
}  // namespace quindel::print
