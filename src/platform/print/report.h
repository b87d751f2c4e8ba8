#pragma once
// Report: a report template as the order engine uses it. A layout derives
// from it and builds its bands from its inputs in Build(); the caller sets
// the print options, prepares and prints:
//   report.PrintOptions.Printer = "COZINHA";
//   report.PrintOptions.ShowDialog = false;
//   report.PrepareReport(true);
//   report.Print();
// PrintOptions.Printer starts as "Default" and keeps whatever was assigned
// last for the template's life. A server never shows a print dialog: Print
// refuses to run while ShowDialog is on.

#include <optional>
#include <string>

#include "platform/print/document.h"
#include "platform/print/pdf_renderer.h"
#include "platform/print/spooler.h"

namespace quindel::print {

struct ReportPrintOptions {
    std::string Printer = "Default";
    bool ShowDialog = false;
};

class Report {
public:
    explicit Report(std::string name, Spooler& spooler = Spooler::Shared());
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    ReportPrintOptions PrintOptions;

    const std::string& Name() const { return name_; }

    // With true, builds the pages afresh from the layout and its inputs,
    // discarding the previous result. Adding pages to a previous result
    // (false) is not offered: it throws std::invalid_argument.
    void PrepareReport(bool ClearLastReport);

    // Sends the prepared pages (preparing them first when nothing is
    // prepared) as one job through the spooler to PrintOptions.Printer.
    // Throws PrintError when ShowDialog is on or the spooler refuses.
    SpooledJob Print();

    // The last prepared result, for inspection.
    const std::optional<RenderedDocument>& Prepared() const { return prepared_; }

protected:
    // The layout's pages for the current inputs. The title names the job.
    virtual Document Build() = 0;

private:
    std::string name_;
    Spooler* spooler_;
    std::optional<RenderedDocument> prepared_;
    std::string title_;
};

}  // namespace quindel::print
