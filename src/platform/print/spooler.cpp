#include "platform/print/spooler.h"

#include <cups/cups.h>

#include "platform/print/print_error.h"

namespace quindel::print {

namespace {

// Where the CUPS client looks for its scheduler: a local socket or host:port.
std::string ServerName() {
    const std::string server = cupsServer();
    return server.starts_with("/") ? server : server + ":" + std::to_string(ippPort());
}

// The destinations CUPS knows, freed on scope exit.
class Destinations {
public:
    Destinations() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {
        // No destination at all is either an empty spooler ("not found") or
        // one that did not answer.
        const ipp_status_t status = cupsLastError();
        if (count_ == 0 && status > IPP_STATUS_OK_CONFLICTING && status != IPP_STATUS_ERROR_NOT_FOUND) {
            throw PrintError("cannot list the printers of " + ServerName() + ": " + cupsLastErrorString());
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

[[noreturn]] void Refused(const std::string& printer, int job) {
    std::string text = cupsLastErrorString();
    if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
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

int Submit(const std::string& printer, const std::string& title, const std::string& document) {
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), 0, nullptr);
    if (job == 0) Refused(printer, job);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        Refused(printer, job);
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) != HTTP_STATUS_CONTINUE) {
        Refused(printer, job);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        Refused(printer, job);
    }
    return job;
}

}  // namespace

Spooler& Spooler::Shared() {
    static Spooler spooler;
    return spooler;
}

std::vector<std::string> Spooler::Printers() const { return Destinations().Names(); }

std::string Spooler::CurrentPrinter() const {
    std::lock_guard lock(mutex_);
    if (!selected_.empty()) return selected_;
    const Destinations dests;
    const cups_dest_t* dest = dests.Default();
    return dest ? dest->name : "";
}

SpooledJob Spooler::Print(const std::string& printer, const std::string& title, const std::string& document) {
    std::lock_guard lock(mutex_);
    const Destinations dests;
    if (const cups_dest_t* match = dests.Find(printer)) selected_ = match->name;

    const cups_dest_t* target = selected_.empty() ? dests.Default() : dests.Find(selected_);
    if (target == nullptr) {
        // CUPS itself would answer a misleading "No such file or directory".
        const std::string name = selected_.empty() ? printer : selected_;
        throw PrintError(
            "printer \"" + name + "\": " +
            (selected_.empty() ? "no such printer and no default printer" : "The printer or class does not exist."));
    }
    CheckEnabled(*target);
    return {target->name, Submit(target->name, title, document)};
}

}  // namespace quindel::print
