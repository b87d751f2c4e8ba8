#pragma once
// Spooler: the printers (queues) installed in CUPS and the process-wide
// current printer, which is the system's default printer until a print
// selects another.
//   Spooler::Shared().Print("COZINHA", "Pedido 12", pdf);
// Every exchange with CUPS runs on a connection of the call's own and gives
// up once the spooler's timeout has passed, so a scheduler that hangs costs
// each print its timeout instead of minutes. Only the choice of the printer
// happens under the process-wide lock: each print then submits to the
// printer it chose, so sessions printing at the same time neither wait for
// each other's exchanges nor send a job to the printer another one chose.

#include <atomic>
#include <chrono>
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
    // A job reaches the local scheduler in milliseconds: far longer means
    // it hangs.
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    // The one spooler the whole process prints through.
    static Spooler& Shared();

    explicit Spooler(std::chrono::milliseconds timeout = kDefaultTimeout) : timeoutMs_(timeout.count()) {}
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    // How long one call may wait for CUPS in all; on a scheduler that hangs
    // the CUPS library adds a few seconds of its own. Safe while other
    // threads print.
    void SetTimeout(std::chrono::milliseconds timeout) { timeoutMs_ = timeout.count(); }
    std::chrono::milliseconds Timeout() const { return std::chrono::milliseconds(timeoutMs_.load()); }

    // Names of the installed queues. Throws PrintError when CUPS cannot be asked.
    std::vector<std::string> Printers() const;

    // The printer a print uses when its name matches none: the last one a
    // print selected, otherwise the system default ("" when there is none).
    std::string CurrentPrinter() const;

    // The installed printer whose name equals `printer` without regard to
    // case (and otherwise exactly) becomes the current printer; a name that
    // matches none leaves it. Then `document` (PDF) is submitted to the
    // printer so chosen as one job titled `title`. Throws PrintError with
    // CUPS's text when the job is refused (no such queue, no printer at
    // all, a stopped queue, a queue not accepting jobs), and one that says
    // NoAnswer() when the spooler is down or did not answer in time.
    SpooledJob Print(const std::string& printer, const std::string& title, const std::string& document);

private:
    mutable std::mutex mutex_;  // guards selected_ only: never held while CUPS is asked
    std::string selected_;      // empty until a print selects a printer
    std::atomic<std::chrono::milliseconds::rep> timeoutMs_;
};

}  // namespace quindel::print
