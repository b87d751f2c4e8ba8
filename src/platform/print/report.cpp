/*
 * Report renders its layout once per PrepareReport and keeps the PDF together with a job title:
 * the document's title, or the report's name when that is empty. Print sends that stored PDF
 * through the spooler and prepares first only when nothing is stored.
 */
#include "platform/print/report.h"

#include <stdexcept>
#include <utility>

#include "platform/print/print_error.h"

namespace quindel::print {

Report::Report(std::string name, Spooler& spooler) : name_(std::move(name)), spooler_(&spooler) {}

void Report::PrepareReport(bool ClearLastReport) {
    if (!ClearLastReport) throw std::invalid_argument(name_ + ": pages can only be prepared afresh");
    // Dropped before Build, so a failing Build or render leaves nothing prepared and a later Print
    // prepares again.
    prepared_.reset();
    const Document document = Build();
    title_ = document.Title().empty() ? name_ : document.Title();
    prepared_ = RenderPdf(document);
}

SpooledJob Report::Print() {
    // Nobody stands at the server to answer a dialog: waiting would hang the session.
    if (PrintOptions.ShowDialog) throw PrintError(name_ + ": a print dialog cannot be shown on the server");
    if (!prepared_) PrepareReport(true);
    return spooler_->Print(PrintOptions.Printer, title_, prepared_->pdf);
}

}  // namespace quindel::print
