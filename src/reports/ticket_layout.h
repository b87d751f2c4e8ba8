#pragma once
// What the two production tickets share: roll paper 75 mm wide with 1 mm
// side and 7 mm top and bottom margins (73 mm printable), one page as long
// as the ticket, Arial throughout, the title band and the band of an extra.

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

}  // namespace quindel::reports
