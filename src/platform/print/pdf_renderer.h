#pragma once
// Renders a Document to PDF: pages as the document's page setup says,
// bands placed by Paginate, texts drawn by TextEngine, rules and box frames
// as thin solid or dotted lines.

#include <string>

#include "platform/print/document.h"

namespace quindel::print {

struct RenderedDocument {
    std::string pdf;  // the PDF file's bytes
    int pageCount = 0;
};

// Throws PrintError when cairo cannot produce the file.
RenderedDocument RenderPdf(const Document& document);

}  // namespace quindel::print
