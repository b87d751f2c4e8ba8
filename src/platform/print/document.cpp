#include "platform/print/document.h"

#include <utility>

namespace quindel::print {

Document::Document(PageSetup page, std::string title) : page_(page), title_(std::move(title)) {}

void Document::AddBand(Band band) { entries_.push_back({std::move(band), group_}); }

void Document::AddGroupHeader(Band band) {
    // The header itself is never repeated above itself: if it does not fit,
    // it simply opens the next page.
    entries_.push_back({std::move(band), std::nullopt});
    group_ = entries_.size() - 1;
}

void Document::EndGroup() { group_.reset(); }

}  // namespace quindel::print
