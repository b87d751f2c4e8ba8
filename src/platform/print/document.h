#pragma once
// Document: the bands of one print job in the order they print, on pages of
// a fixed size that continue onto new pages, or on one page whose height
// grows with its content (roll paper). A group header can be marked to print
// again at the top of every new page that its group continues on.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/print/band.h"

namespace quindel::print {

struct PageSetup {
    double width = 75.0;  // millimetres
    double height = 0.0;  // 0: one page as tall as its content and margins
    double marginLeft = 1.0;
    double marginRight = 1.0;
    double marginTop = 7.0;
    double marginBottom = 7.0;

    double PrintableWidth() const { return width - marginLeft - marginRight; }
    bool GrowsWithContent() const { return height <= 0.0; }
};

class Document {
public:
    struct Entry {
        Band band;
        // The group header to print first when this band opens a new page.
        std::optional<std::size_t> header;
    };

    explicit Document(PageSetup page = {}, std::string title = {});

    const PageSetup& Page() const { return page_; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Adds a band below the previous one.
    void AddBand(Band band);
    // Adds a band that opens a group: until EndGroup, a band that starts a
    // new page has this one printed above it again.
    void AddGroupHeader(Band band);
    void EndGroup();

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    PageSetup page_;
    std::string title_;
    std::vector<Entry> entries_;
    std::optional<std::size_t> group_;
};

}  // namespace quindel::print
