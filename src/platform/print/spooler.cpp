#include "platform/print/spooler.h"

#include <cups/cups.h>

#include <algorithm>

#include "platform/print/print_error.h"

namespace quindel::print {

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait on the scheduler lasts before the deadline is looked at
// again. Each wait also bounds every single read and write on the socket:
// much shorter ones break exchanges with a busy scheduler in the CUPS
// library (seen at 0.1 s), much longer ones let a call overrun its deadline
// by that much for each of its last few waits.
constexpr std::chrono::milliseconds kWaitSlice{1000};

// Where the CUPS client looks for its scheduler: a local socket or host:port.
std::string ServerName() {
    const std::string server = cupsServer();
    return server.starts_with("/") ? server : server + ":" + std::to_string(ippPort());
}

// A connection of one call's own. The library's shared connection waits for
// minutes on a scheduler that hangs; on this one every wait gives up once
// the call's deadline has passed.
class Scheduler {
public:
    explicit Scheduler(std::chrono::milliseconds timeout) : deadline_(Clock::now() + timeout) {
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             static_cast<int>(timeout.count()), nullptr);
        if (http_ == nullptr) {
            throw PrintError("cannot reach the spooler at " + ServerName() + ": " + cupsLastErrorString(),
                             PrintError::Kind::NoAnswer);
        }
        httpSetTimeout(http_, std::chrono::duration<double>(std::min(timeout, kWaitSlice)).count(),
                       &Scheduler::KeepWaiting, this);
    }
    ~Scheduler() { httpClose(http_); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    http_t* Http() const { return http_; }

    // After a call that failed: when the connection broke or the deadline
    // passed, the spooler said nothing (CUPS's own text then is stale).
    void ThrowIfSilent(const std::string& what) const {
        if (Clock::now() >= deadline_ || httpError(http_) != 0) {
            throw PrintError(what + ": the spooler at " + ServerName() + " did not answer", PrintError::Kind::NoAnswer);
        }
    }

private:
    static int KeepWaiting(http_t*, void* self) { return Clock::now() < static_cast<Scheduler*>(self)->deadline_; }

    Clock::time_point deadline_;
    http_t* http_ = nullptr;
};

// The destinations CUPS knows, freed on scope exit.
class Destinations {
public:
    explicit Destinations(const Scheduler& cups) : count_(cupsGetDests2(cups.Http(), &dests_)) {
        if (count_ > 0) return;
        // No destination at all is either an empty spooler ("not found") or
        // one that did not answer.
        const std::string what = "cannot list the printers of " + ServerName();
        cups.ThrowIfSilent(what);
        const ipp_status_t status = cupsLastError();
        if (status > IPP_STATUS_OK_CONFLICTING && status != IPP_STATUS_ERROR_NOT_FOUND) {
            throw PrintError(what + ": " + cupsLastErrorString());
        }
    }
    ~Destinations() { cupsFreeDests(count_, dests_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    // cupsGetDest compares names without regard to case, as the spooler does.
    const cups_dest_t* Find(const std::string& name) const {
        if (name.empty()) return nullptr;
        return cupsGetDest(name.c_str(), nullptr, count_, dests_);
    }
    const cups_dest_t* Default() const { return cupsGetDest(nullptr, nullptr, count_, dests_); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < count_; ++i) {
            if (dests_[i].instance == nullptr) names.emplace_back(dests_[i].name);
        }
        return names;
    }

private:
    cups_dest_t* dests_ = nullptr;
    int count_;
};

std::string Option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

[[noreturn]] void Refused(const Scheduler& cups, const std::string& printer, int job) {
    cups.ThrowIfSilent("printer \"" + printer + "\"");
    std::string text = cupsLastErrorString();
    if (job > 0) cupsCancelJob2(cups.Http(), printer.c_str(), job, 0);
    throw PrintError("printer \"" + printer + "\" refused the job: " + text);
}

// A stopped queue would hold the job until someone restarts it: refuse
// instead, so the caller knows nothing was printed.
void CheckEnabled(const cups_dest_t& dest) {
    if (Option(dest, "printer-state") != std::to_string(IPP_PSTATE_STOPPED)) return;
    std::string text = "printer \"" + std::string(dest.name) + "\" is stopped";
    const std::string reason = Option(dest, "printer-state-message");
    if (!reason.empty()) text += ": " + reason;
    throw PrintError(text);
}

int Submit(const Scheduler& cups, const std::string& printer, const std::string& title, const std::string& document) {
    http_t* http = cups.Http();
    const int job = cupsCreateJob(http, printer.c_str(), title.c_str(), 0, nullptr);
    if (job == 0) Refused(cups, printer, job);
    if (cupsStartDocument(http, printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        Refused(cups, printer, job);
    }
    if (cupsWriteRequestData(http, document.data(), document.size()) != HTTP_STATUS_CONTINUE) {
        Refused(cups, printer, job);
    }
    if (cupsFinishDocument(http, printer.c_str()) > IPP_STATUS_OK_CONFLICTING) Refused(cups, printer, job);
    return job;
}

}  // namespace

Spooler& Spooler::Shared() {
    static Spooler spooler;
    return spooler;
}

std::vector<std::string> Spooler::Printers() const {
    const Scheduler cups(Timeout());
    return Destinations(cups).Names();
}

std::string Spooler::CurrentPrinter() const {
    {
        std::lock_guard lock(mutex_);
        if (!selected_.empty()) return selected_;
    }
    const Scheduler cups(Timeout());
    const Destinations dests(cups);
    const cups_dest_t* dest = dests.Default();
    return dest ? dest->name : "";
}

SpooledJob Spooler::Print(const std::string& printer, const std::string& title, const std::string& document) {
    const Scheduler cups(Timeout());
    const Destinations dests(cups);
    std::string chosen;
    {
        std::lock_guard lock(mutex_);
        if (const cups_dest_t* match = dests.Find(printer)) selected_ = match->name;
        chosen = selected_;
    }

    const cups_dest_t* target = chosen.empty() ? dests.Default() : dests.Find(chosen);
    if (target == nullptr) {
        // CUPS itself would answer a misleading "No such file or directory".
        throw PrintError(
            "printer \"" + (chosen.empty() ? printer : chosen) + "\": " +
            (chosen.empty() ? "no such printer and no default printer" : "The printer or class does not exist."));
    }
    CheckEnabled(*target);
    return {target->name, Submit(cups, target->name, title, document)};
}

}  // namespace quindel::print
