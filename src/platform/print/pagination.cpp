/*
 * Walks the document's entries in order, asks the caller for each band's height, and stacks the
 * bands on the current page at a running offset y. On fixed-size pages, a band that would pass the
 * usable height starts a new page, with its group header placed first. A page that grows with its
 * content never breaks.
 */
#include "platform/print/pagination.h"

namespace quindel::print {

namespace {
// Millimetre sums drift in the last bits; a band that fits exactly must fit.
constexpr double kTolerance = 1e-6;
}  // namespace

std::vector<LaidOutPage> Paginate(const Document& document, const std::function<double(const Band&)>& bandHeight) {
    const PageSetup& setup = document.Page();
    const double usable = setup.height - setup.marginTop - setup.marginBottom;

    std::vector<LaidOutPage> pages(1);
    double y = 0.0;
    auto place = [&](const Band& band, double height) {
        pages.back().bands.push_back({&band, y, height});
        y += height;
    };

    for (const Document::Entry& entry : document.Entries()) {
        const double height = bandHeight(entry.band);
        // y > 0 puts a band taller than a page onto the empty page anyway, so it cannot open one
        // new page after another. With 100 mm usable and y at 90, a 15 mm band gives 105 > 100 and
        // opens a page.
        const bool full = !setup.GrowsWithContent() && y > 0.0 && y + height > usable + kTolerance;
        if (full) {
            pages.back().height = setup.height;
            pages.emplace_back();
            y = 0.0;
            if (entry.header) {
                const Band& header = document.Entries()[*entry.header].band;
                place(header, bandHeight(header));
            }
        }
        place(entry.band, height);
    }
    // Roll paper with bands of 20 and 30 mm and 7 mm margins becomes one page 7 + 50 + 7 = 64 mm
    // tall.
    pages.back().height = setup.GrowsWithContent() ? setup.marginTop + y + setup.marginBottom : setup.height;
    return pages;
}

}  // namespace quindel::print
