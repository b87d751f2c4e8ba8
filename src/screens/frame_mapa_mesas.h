#pragma once
// TUniFrameMapaMesas: the table map. A fixed picture of thirty numbered
// table tiles in three colours, a filter select and two arrow buttons, tied
// to no data and answering no tap. Reached only through the table
// selection's map button, which is never shown; left through the side menu.

#include "platform/web/controls.h"

#include <array>
#include <memory>
#include <string>

namespace quindel {

class TUniFrameMapaMesas : public web::Frame {
public:
    TUniFrameMapaMesas(web::Control* parent, std::string name);
    ~TUniFrameMapaMesas() override;

    // Top bar: the filter, none chosen.
    web::ContainerPanel UnimPanel1{this, "UnimPanel1"};
    web::Select UnimSelect1{&UnimPanel1, "UnimSelect1"};
    // Body: the tiles "001" to "030", six rows of five.
    web::ContainerPanel UnimPanel2{this, "UnimPanel2"};
    // Bottom bar: "<<" at the left, ">>" at the right.
    web::ContainerPanel UnimPanel3{this, "UnimPanel3"};
    web::Button UnimButton2{&UnimPanel3, "UnimButton2"};
    web::Button UnimButton1{&UnimPanel3, "UnimButton1"};

    // One tile: a panel holding the table number.
    struct Mesa {
        Mesa(web::Control* parent, int numero);
        web::ContainerPanel painel;
        web::Label numero;
    };
    std::array<std::unique_ptr<Mesa>, 30> Mesas;
};

}  // namespace quindel
