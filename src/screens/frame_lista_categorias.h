#pragma once
// TUniFrameListaCategorias: the category list. Created by session start-up
// under its field name; the table selection and the table options board fill
// it at the root of the menu before they show it.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameListaCategorias : public web::Frame {
public:
    using web::Frame::Frame;

    // Fills the list with the root categories.
    void CarregarCategorias();
};

}  // namespace quindel
