#pragma once
// Spooler: the printers (queues) installed in CUPS and the process-wide
// current printer, which is the system's default printer until a print
// selects another. A print chooses its printer and submits its job as one
// step under one lock, so sessions printing at the same time never send a
// job to the printer that another session just chose.

#include <mutex>
#include <string>
#include <vector>

namespace quindel::print {

struct SpooledJob {
    std::string printer;  // the queue's name as CUPS spells it
    int jobId = 0;
};

class Spooler {
public:
    // The one spooler the whole process prints through.
    static Spooler& Shared();

    Spooler() = default;
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    // Names of the installed queues. Throws PrintError when CUPS cannot be asked.
    std::vector<std::string> Printers() const;

    // The printer a print uses when its name matches none: the last one a
    // print selected, otherwise the system default ("" when there is none).
    std::string CurrentPrinter() const;

    // The installed printer whose name equals `printer` without regard to
    // case (and otherwise exactly) becomes the current printer; a name that
    // matches none leaves it. Then `document` (PDF) is submitted to the
    // current printer as one job titled `title`. Throws PrintError with
    // CUPS's text when the job is refused: no such queue, no printer at all,
    // a stopped queue, a queue not accepting jobs, the spooler down.
    SpooledJob Print(const std::string& printer, const std::string& title, const std::string& document);

private:
    mutable std::mutex mutex_;
    std::string selected_;  // empty until a print selects a printer
};

}  // namespace quindel::print
