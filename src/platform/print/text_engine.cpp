#include "platform/print/text_engine.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace quindel::print {

namespace {

// Room kept between a box's edges and its text, as report designers draw it
// (two and one pixels at 96 per inch).
constexpr double kGapX = 2.0 * 25.4 / 96.0;
constexpr double kGapY = 1.0 * 25.4 / 96.0;

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

PangoAlignment ToPango(Align align) {
    switch (align) {
        case Align::Center:
            return PANGO_ALIGN_CENTER;
        case Align::Right:
            return PANGO_ALIGN_RIGHT;
        case Align::Left:
            break;
    }
    return PANGO_ALIGN_LEFT;
}

// Font maps no engine uses now. A font map serves one engine at a time
// (pango's are not for use from two threads at once); there are never more
// than engines ever ran at once.
struct IdleFontMaps {
    std::mutex guard;
    std::vector<PangoFontMap*> maps;
};

IdleFontMaps& Idle() {
    static auto* idle = new IdleFontMaps();
    return *idle;
}

PangoFontMap* TakeFontMap() {
    IdleFontMaps& idle = Idle();
    std::lock_guard lock(idle.guard);
    if (idle.maps.empty()) return pango_cairo_font_map_new();
    PangoFontMap* map = idle.maps.back();
    idle.maps.pop_back();
    return map;
}

void GiveBack(PangoFontMap* map) {
    IdleFontMaps& idle = Idle();
    std::lock_guard lock(idle.guard);
    idle.maps.push_back(map);
}

}  // namespace

TextEngine::TextEngine() : fontMap_(TakeFontMap()), context_(pango_font_map_create_context(fontMap_)) {
    pango_cairo_context_set_resolution(context_, 72.0);
    // Unhinted metrics: a text measures the same whatever surface draws it.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // One device unit is a whole point here: glyphs rounded to it would sit
    // unevenly spaced in small print.
    pango_context_set_round_glyph_positions(context_, FALSE);
}

TextEngine::~TextEngine() {
    g_object_unref(context_);
    GiveBack(fontMap_);
}

PangoLayout* TextEngine::MakeLayout(const TextBox& box) const {
    PangoLayout* layout = pango_layout_new(context_);
    std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), box.font.family.c_str());
    pango_font_description_set_weight(font.get(), box.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_size(font.get(), static_cast<int>(box.font.size * PANGO_SCALE + 0.5));
    pango_layout_set_font_description(layout, font.get());
    pango_layout_set_text(layout, box.text.c_str(), static_cast<int>(box.text.size()));
    if (box.wordWrap) {
        const double width = std::max(0.0, box.width - 2.0 * kGapX) * kPointsPerMm;
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, ToPango(box.align));
    }
    return layout;
}

double TextEngine::NeededHeight(const TextBox& box) const {
    LayoutPtr layout(MakeLayout(box));
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return static_cast<double>(logical.height) / PANGO_SCALE / kPointsPerMm + 2.0 * kGapY;
}

void TextEngine::Draw(cairo_t* cr, const TextBox& box, double x, double y, double height) const {
    LayoutPtr layout(MakeLayout(box));
    const double width = box.width * kPointsPerMm;
    double textX = x + kGapX * kPointsPerMm;
    if (!box.wordWrap && box.align != Align::Left) {
        // Without a wrapping width pango does not align: place the widest line.
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        const double inner = width - 2.0 * kGapX * kPointsPerMm;
        const double free = inner - static_cast<double>(logical.width) / PANGO_SCALE;
        textX += box.align == Align::Right ? free : free / 2.0;
    }

    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    pango_cairo_update_context(cr, context_);
    pango_layout_context_changed(layout.get());
    cairo_move_to(cr, textX, y + kGapY * kPointsPerMm);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace quindel::print
