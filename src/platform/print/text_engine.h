#pragma once
// TextEngine: measures and draws the text boxes of a layout with pango on a
// cairo surface, in points at 72 per inch (pango would otherwise assume 96
// and make every font a third larger). Font families resolve through
// fontconfig ("Arial" becomes a metric-compatible face such as Liberation
// Sans). One engine serves one thread. Its font map (the fonts loaded and
// their glyphs, about 10 ms to make) is taken from those that ended engines
// left, and left for the next when it ends: a session's worker thread that
// ends when the session rests does not make the next one load them again.

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/print/band.h"

namespace quindel::print {

constexpr double kPointsPerMm = 72.0 / 25.4;

class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The height in millimetres that the box needs to show all of its text,
    // its inner margins included.
    double NeededHeight(const TextBox& box) const;

    // Draws the text inside the box, cut at its edges. `x`, `y` are the box's
    // top left corner and `height` its height after stretching, in points.
    void Draw(cairo_t* cr, const TextBox& box, double x, double y, double height) const;

private:
    PangoLayout* MakeLayout(const TextBox& box) const;

    PangoFontMap* fontMap_;
    PangoContext* context_;
};

}  // namespace quindel::print
