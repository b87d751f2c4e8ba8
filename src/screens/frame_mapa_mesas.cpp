/*
 * Builds a fixed table map with no data behind it. The constructor makes thirty tiles inside the
 * body panel. Each tile takes its position from two tables of pixel offsets, indexed by its
 * number, and its colour from which of two number lists holds it.
 */
#include "screens/frame_mapa_mesas.h"

#include <algorithm>
#include <cstdio>

namespace quindel {

namespace {

constexpr int kColunas[] = {8, 61, 114, 167, 221};
constexpr int kLinhas[] = {15, 58, 101, 145, 189, 232};
constexpr int kVerdes[] = {1, 4, 7, 11, 17, 19, 29};
constexpr int kAzuis[] = {3, 6, 14, 21};

const char* Cor(int numero) {
    // The green list is checked first, then the blue one; a number in neither list gets the third
    // colour.
    if (std::ranges::find(kVerdes, numero) != std::end(kVerdes)) return "#00FF80";
    if (std::ranges::find(kAzuis, numero) != std::end(kAzuis)) return "#0080FF";
    return "#FF5454";
}

std::string Numero(int numero) {
    // Four bytes hold three digits and the terminator, so 1 to 999 fit; 7 gives "007".
    char texto[4];
    std::snprintf(texto, sizeof texto, "%03d", numero);
    return texto;
}

}  // namespace

TUniFrameMapaMesas::Mesa::Mesa(web::Control* parent, int n)
    : painel(parent, "UnimPanelMesa" + Numero(n)), numero(&painel, "UnimLabelMesa" + Numero(n)) {
    // n must be 1 to 30: five columns by six rows. For example, n = 13 gives lugar 12, column
    // kColunas[2] = 114 and row kLinhas[2] = 101.
    const int lugar = n - 1;
    painel.SetStyle("position:absolute;left:" + std::to_string(kColunas[lugar % 5]) +
                    "px;top:" + std::to_string(kLinhas[lugar / 5]) + "px;width:49px;height:38px;background:" + Cor(n) +
                    ";justify-content:center;align-items:center");
    numero.SetCaption(Numero(n));
    numero.SetStyle("font-size:16px;font-family:sans-serif;color:#000");
}

TUniFrameMapaMesas::TUniFrameMapaMesas(web::Control* parent, std::string name) : web::Frame(parent, std::move(name)) {
    SetStyle("padding:0;gap:0;background:#fff");
    UnimPanel1.SetAlign(web::Align::Top);
    UnimPanel1.SetStyle("height:41px;justify-content:center;padding:0 8px");
    UnimSelect1.SetItems({"Todas", "Ocupadas", "Fechadas", "Livres"});
    UnimPanel2.SetAlign(web::Align::Client);
    UnimPanel2.SetStyle("position:relative;min-height:280px");
    // Mesas[n - 1] holds tile n, and each tile is made as a child of UnimPanel2.
    for (int n = 1; n <= 30; ++n) Mesas[n - 1] = std::make_unique<Mesa>(&UnimPanel2, n);
    UnimPanel3.SetAlign(web::Align::Bottom);
    UnimPanel3.SetLayout(web::Layout::Row);
    UnimPanel3.SetStyle("height:64px;padding:0 8px");
    UnimButton2.SetCaption("<<");
    UnimButton1.SetCaption(">>");
    UnimButton1.SetAlign(web::Align::Right);
}

TUniFrameMapaMesas::~TUniFrameMapaMesas() = default;

}  // namespace quindel
