/*
 * Turns a Document into PDF bytes with cairo. Pagination measures each band by laying it out with
 * TextEngine. Each page is then resized to its own height, and each band is laid out again and
 * drawn at its place below the top margin, with millimetres converted to points. Output streams
 * into the result string through a write callback, and a cairo failure becomes PrintError.
 */
#include "platform/print/pdf_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/print/pagination.h"
#include "platform/print/print_error.h"
#include "platform/print/text_engine.h"

namespace quindel::print {

namespace {

constexpr double kLineWidth = 0.75;  // points: one pixel at 96 per inch

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// cairo's write callback: the closure is the result's pdf string, each chunk is appended to it,
// and success is always reported.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void Check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw PrintError(std::string("cannot render the report: ") + cairo_status_to_string(status));
    }
}

// A band as printed: a box that stretches grows to hold its whole text, and
// whatever lies below it in the band (boxes, rules, the band's own bottom)
// moves down by as much, so a long text never covers or hides what follows.
Band LaidOut(const TextEngine& text, const Band& band) {
    constexpr double kEpsilon = 1e-6;
    Band out = band;
    std::vector<std::size_t> order(out.texts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Boxes are taken from the top down, so a box is pushed by the boxes above it before its own
    // old bottom decides what it pushes. stable_sort keeps boxes with equal tops in their original
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&out](std::size_t a, std::size_t b) { return out.texts[a].top < out.texts[b].top; });
    for (std::size_t i : order) {
        TextBox& box = out.texts[i];
        if (!box.stretch) continue;
        // Example: a box at top 0 and 5 mm tall that needs 12 mm grows by 7, so a box at top 5
        // moves to 12 and a 10 mm band becomes 17 mm.
        const double growth = text.NeededHeight(box) - box.height;
        if (growth <= 0) continue;
        const double bottom = box.top + box.height;
        box.height += growth;
        for (std::size_t j = 0; j < out.texts.size(); ++j) {
            // Only boxes starting at or below the old bottom move; a box beside it, which starts
            // higher, stays. The epsilon lets a box starting exactly at the bottom move despite
            // drift in the sums.
            if (j != i && out.texts[j].top >= bottom - kEpsilon) out.texts[j].top += growth;
        }
        for (Rule& rule : out.rules) {
            if (rule.top >= bottom - kEpsilon) rule.top += growth;
        }
        // The band's bottom moves down only if it lay at or below the box's old bottom, and in any
        // case it ends no higher than the box's new bottom.
        out.height = std::max(out.height >= bottom - kEpsilon ? out.height + growth : out.height, box.top + box.height);
    }
    return out;
}

void DrawLine(cairo_t* cr, LineStyle style, double x, double y, double width) {
    if (style == LineStyle::None) return;
    // save and restore keep the colour, width and dash from reaching later text drawing.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_set_line_width(cr, kLineWidth);
    if (style == LineStyle::Dotted) {
        // Dotted: a dash one line width long, then a gap twice as long.
        const double dash[] = {kLineWidth, 2.0 * kLineWidth};
        cairo_set_dash(cr, dash, 2, 0.0);
    }
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + width, y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawBand(cairo_t* cr, const TextEngine& text, const Band& band, double left, double top) {
    for (const TextBox& box : band.texts) {
        const double height = box.height;
        const double x = left + box.left * kPointsPerMm;
        const double y = top + box.top * kPointsPerMm;
        const double width = box.width * kPointsPerMm;
        text.Draw(cr, box, x, y, height * kPointsPerMm);
        DrawLine(cr, box.frameTop, x, y, width);
        DrawLine(cr, box.frameBottom, x, y + height * kPointsPerMm, width);
    }
    for (const Rule& rule : band.rules) {
        DrawLine(cr, rule.style, left + rule.left * kPointsPerMm, top + rule.top * kPointsPerMm,
                 rule.width * kPointsPerMm);
    }
}

}  // namespace

RenderedDocument RenderPdf(const Document& document) {
    const PageSetup& setup = document.Page();
    TextEngine text;
    const std::vector<LaidOutPage> pages =
        Paginate(document, [&text](const Band& band) { return LaidOut(text, band).height; });

    RenderedDocument result;
    const double width = setup.width * kPointsPerMm;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(Append, &result.pdf, width, pages.front().height * kPointsPerMm));
    // On failure cairo gives back an error surface, not null, so its status is checked.
    Check(cairo_surface_status(surface.get()));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Quindel");
    if (!document.Title().empty()) {
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, document.Title().c_str());
    }
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));

    const double left = setup.marginLeft * kPointsPerMm;
    for (const LaidOutPage& page : pages) {
        cairo_pdf_surface_set_size(surface.get(), width, page.height * kPointsPerMm);
        for (const PlacedBand& placed : page.bands) {
            // Pagination kept only heights and points at the document's original band, so the
            // stretched layout is computed again for drawing.
            DrawBand(cr.get(), text, LaidOut(text, *placed.band), left, (setup.marginTop + placed.top) * kPointsPerMm);
        }
        cairo_show_page(cr.get());
    }
    Check(cairo_status(cr.get()));
    // The context is released before the surface is finished and its last bytes are written to
    // result.pdf.
    cr.reset();
    cairo_surface_finish(surface.get());
    // Finishing writes the rest of the file and can fail, so the status is checked again.
    Check(cairo_surface_status(surface.get()));
    result.pageCount = static_cast<int>(pages.size());
    return result;
}

}  // namespace quindel::print
