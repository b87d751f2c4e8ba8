#pragma once
// Pagination: where each band of a document lands. Fixed-size pages take
// bands until the next one does not fit, then a new page begins (with the
// band's group header first, when it has one); a page that grows with its
// content takes every band. Heights come from the caller, so bands whose
// boxes stretch with their text are measured once, by the renderer.

#include <functional>
#include <vector>

#include "platform/print/band.h"
#include "platform/print/document.h"

namespace quindel::print {

struct PlacedBand {
    const Band* band;
    double top;     // millimetres below the top margin
    double height;  // millimetres, after stretching
};

struct LaidOutPage {
    double height;  // the paper's height in millimetres
    std::vector<PlacedBand> bands;
};

std::vector<LaidOutPage> Paginate(const Document& document, const std::function<double(const Band&)>& bandHeight);

}  // namespace quindel::print
