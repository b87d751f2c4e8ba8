#pragma once
// What the two production tickets share: roll paper 75 mm wide with 1 mm
// side and 7 mm top and bottom margins (73 mm printable), one page as long
// as the ticket, Arial throughout, the title band, the band of an extra and
// the pick-up number band.

#include <string>

#include "platform/print/band.h"
#include "platform/print/document.h"

namespace quindel::reports {

inline constexpr double kTicketWidth = 73.0;

inline print::PageSetup TicketPage() {
    return print::PageSetup{
        .width = 75, .height = 0, .marginLeft = 1, .marginRight = 1, .marginTop = 7, .marginBottom = 7};
}

inline print::Font Bold(double size) { return print::Font{.family = "Arial", .size = size, .bold = true}; }
inline print::Font Regular(double size) { return print::Font{.family = "Arial", .size = size, .bold = false}; }

// "PEDIDO DA MESA", centred, over a dotted rule.
inline print::Band TicketTitleBand() {
    return print::Band{.height = 6}.Add(print::TextBox{.left = 0,
                                                       .top = 2,
                                                       .width = kTicketWidth,
                                                       .height = 4,
                                                       .text = "PEDIDO DA MESA",
                                                       .font = Bold(9),
                                                       .align = print::Align::Center,
                                                       .frameBottom = print::LineStyle::Dotted});
}

// One extra of an order line: " " + its description, in a band that grows
// with the text. A line without extras prints one empty row.
inline print::Band TicketExtraBand(const std::string& descricao) {
    return print::Band{.height = 3}.Add(print::TextBox{.left = 6,
                                                       .top = 0,
                                                       .width = kTicketWidth - 6,
                                                       .height = 3,
                                                       .text = " " + descricao,
                                                       .font = Regular(9),
                                                       .stretch = true});
}

// Where each ticket places its pick-up number band: the two templates put
// the same three boxes at slightly different heights.
struct SenhaLayout {
    double height;
    double stampLeft;
    double stampTop;
    double linha1Top;
    double linha2Top;
};

// The pick-up number: the print stamp, then the counter's two lines in large
// bold, the first under a dotted rule.
inline print::Band TicketSenhaBand(const SenhaLayout& at, const std::string& stamp, const std::string& linha1,
                                   const std::string& linha2) {
    return print::Band{.height = at.height}
        .Add(print::TextBox{.left = at.stampLeft,
                            .top = at.stampTop,
                            .width = 74,
                            .height = 5,
                            .text = stamp,
                            .font = Regular(10),
                            .align = print::Align::Center})
        .Add(print::TextBox{.left = 0,
                            .top = at.linha1Top,
                            .width = kTicketWidth,
                            .height = 7,
                            .text = linha1,
                            .font = Bold(20),
                            .align = print::Align::Center,
                            .frameTop = print::LineStyle::Dotted})
        .Add(print::TextBox{.left = 2,
                            .top = at.linha2Top,
                            .width = 67,
                            .height = 11,
                            .text = linha2,
                            .font = Bold(20),
                            .align = print::Align::Center});
}

}  // namespace quindel::reports
