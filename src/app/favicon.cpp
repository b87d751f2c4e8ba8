/*
 * Draws the page icon with cairo at six sizes and returns each as PNG bytes. Draw paints on a
 * surface of the requested size with coordinates scaled from a 64-unit square: first the orange
 * disc, then the white cloche, knob and plate. The PNG is streamed through AppendPng into a byte
 * vector, and QuindelFavicon pairs each size with its image.
 */
#include "app/favicon.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>

namespace quindel {

namespace {

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> Draw(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // Every shape below uses 64-unit coordinates; at size 16 the scale is 0.25, so the disc of
    // radius 31 spans 15.5 pixels.
    cairo_scale(cr, size / 64.0, size / 64.0);

    cairo_arc(cr, 32, 32, 31, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0xf0 / 255.0, 0xad / 255.0, 0x4e / 255.0);
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, 32, 40, 18, M_PI, 2 * M_PI);  // cloche
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 32, 20, 3.5, 0, 2 * M_PI);  // its knob
    cairo_fill(cr);
    cairo_rectangle(cr, 10, 42, 44, 4);  // plate
    cairo_fill(cr);

    cairo_destroy(cr);
    std::vector<unsigned char> png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("favicon: cannot encode PNG");
    return png;
}

}  // namespace

std::vector<web::FaviconImage> QuindelFavicon() {
    std::vector<web::FaviconImage> images;
    for (int size : {16, 32, 48, 64, 128, 256}) images.push_back({size, Draw(size)});
    return images;
}

}  // namespace quindel
