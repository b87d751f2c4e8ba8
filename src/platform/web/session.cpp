#include "platform/web/session.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace quindel::web::detail {

namespace {

const char* const kRestart = R"({"restart":true})";
constexpr std::size_t kMaxOpenMessages = 8;

}  // namespace

Session::Session(std::string id, std::string browser, std::string address, ApplicationFactory factory,
                 std::function<void(const std::string&)> onEnded, Clock::duration restAfter)
    : id_(std::move(id)),
      browser_(std::move(browser)),
      address_(std::move(address)),
      factory_(std::move(factory)),
      onEnded_(std::move(onEnded)),
      restAfter_(restAfter),
      lastRequest_(Clock::now()) {}

Session::~Session() = default;

bool Session::StartWorker() {
    if (running_) return true;
    try {
        std::thread([self = shared_from_this()] { self->WorkerMain(); }).detach();
    } catch (const std::system_error& e) {
        spdlog::error("session {}: no thread for its worker: {}", id_, e.what());
        return false;
    }
    started_ = running_ = true;
    return true;
}

void Session::Touch() {
    std::lock_guard lock(mutex_);
    lastRequest_ = Clock::now();
}

bool Session::IdleFor(Clock::duration timeout, Clock::duration unstarted, Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    return answered_ && now - lastRequest_ >= (started_ ? timeout : std::min(timeout, unstarted));
}

std::optional<Session::Clock::time_point> Session::UnusedSince() const {
    std::lock_guard lock(mutex_);
    if (inUse_ || !answered_) return std::nullopt;
    return lastRequest_;
}

void Session::End() {
    bool endHere = false;
    {
        std::lock_guard lock(mutex_);
        if (ending_ && !running_) return;  // ended here before
        ending_ = true;
        // A resting session's objects are freed by a worker of their own, as
        // they were made; without a thread, here.
        endHere = !running_ && (!started_ || !StartWorker());
    }
    if (endHere) {
        app_.reset();
        onEnded_(id_);
        return;
    }
    wake_.notify_all();
}

void Session::Submit(ClientEvent event, Completion done) {
    std::optional<Reply> immediate;
    Completion superseded;
    {
        std::lock_guard lock(mutex_);
        lastRequest_ = Clock::now();
        if (ending_) {
            immediate = Reply::Json(kRestart);
        } else if (event.seq == lastSeq_ && answered_) {
            // A retry after a lost answer: the same answer, no second run.
            immediate = Reply::Json(keptAnswer_);
        } else if (event.seq == lastSeq_) {
            // A retry while the worker still works on it: this connection
            // now waits for the answer instead of the abandoned one.
            superseded = std::exchange(completion_, std::move(done));
        } else if (event.seq == lastSeq_ + 1 && answered_ && !StartWorker()) {
            immediate = Reply::Json(R"({"error":"the server cannot take this session now"})", 503);
        } else if (event.seq == lastSeq_ + 1 && answered_) {
            lastSeq_ = event.seq;
            answered_ = false;
            completion_ = std::move(done);
            queue_.push_back(std::move(event));
        } else {
            immediate = Reply::Json(R"({"error":"event out of sequence"})", 409);
        }
    }
    if (superseded) superseded(Reply::Json(R"({"error":"superseded by a retry"})", 409));
    if (immediate) {
        done(std::move(*immediate));
    } else {
        wake_.notify_one();
    }
}

void Session::WorkerMain() {
    ScopedMessageSink sink(*this);
    try {
        if (made_) {
            Resume();
        } else {
            made_ = true;
            try {
                app_ = factory_();
            } catch (const SessionEnded&) {
                throw;
            } catch (...) {
                pendingErrors_.push_back(LogCurrentException("session start"));
            }
        }
        Serve();
        return;  // resting: the next event starts another worker
    } catch (const SessionEnded&) {
        // Unwound through every handler waiting in a message box.
    } catch (...) {
        // Each event catches its own failures; whatever still gets here ends
        // this session only, never the process with every waiter's in it.
        pendingErrors_.push_back(LogCurrentException("session worker"));
    }
    Flush(/*ended=*/true);
    FailPending(Reply::Json(kRestart));
    app_.reset();
    onEnded_(id_);
}

void Session::Serve() {
    for (;;) {
        if (std::optional<ClientEvent> event = Pop(restAfter_)) {
            Handle(*event);
            continue;
        }
        Rest();
        std::lock_guard lock(mutex_);
        if (queue_.empty() && !ending_) {
            // From here on the next worker owns the session: nothing of it
            // is touched on this thread any more.
            running_ = false;
            return;
        }
    }
}

void Session::RunLoop(const std::function<bool()>& done) {
    while (!done()) Handle(*Pop());
}

std::optional<ClientEvent> Session::Pop(std::optional<Clock::duration> within) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return ending_ || !queue_.empty(); };
    if (within) {
        if (!wake_.wait_for(lock, *within, ready)) return std::nullopt;
    } else {
        wake_.wait(lock, ready);
    }
    if (ending_) throw SessionEnded();
    ClientEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
}

void Session::Rest() {
    if (!app_) return;
    try {
        app_->Rest();
    } catch (...) {
        LogCurrentException("session rest");
    }
}

void Session::Resume() {
    if (!app_) return;
    try {
        app_->Resume();
    } catch (...) {
        pendingErrors_.push_back(LogCurrentException("session resume"));
    }
}

Control* Session::FindShown(std::uint64_t id) {
    if (!app_) return nullptr;
    // Only what the browser can see can be tapped: a forged id of a hidden
    // control runs nothing.
    std::function<Control*(Control&)> find = [&](Control& node) -> Control* {
        if (!node.Visible()) return nullptr;
        if (node.Id() == id) return &node;
        for (Control* child : node.Children()) {
            if (Control* found = find(*child)) return found;
        }
        return nullptr;
    };
    return find(app_->MainForm());
}

void Session::ApplyValues(const nlohmann::json& values) {
    if (!app_ || values.empty()) return;
    std::function<void(Control&)> apply = [&](Control& node) {
        if (node.InputProperty() != nullptr) {
            const auto value = values.find(std::to_string(node.Id()));
            if (value != values.end() && node.ApplyInput(*value)) renderer_.AcknowledgeInput(node, *value);
        }
        for (Control* child : node.Children()) apply(*child);
    };
    apply(app_->MainForm());
}

void Session::Handle(const ClientEvent& event) {
    current_ = event.seq;
    if (!openMessages_.empty()) {
        // The page's mask shows the waiter only the open box: its close is the
        // one event that runs. Anything else (a forged tap) is answered with
        // nothing run, so no handler can stack another box on this one.
        if (event.type == ClientEvent::Type::Close && event.message == openMessages_.back()) {
            // The handler waiting on this box resumes; what it does next is
            // the answer to this event.
            openMessages_.pop_back();
            closedAnswer_ = event.answer;
            return;
        }
        Flush();
        return;
    }
    try {
        ApplyValues(event.values);
        Dispatch(event);
    } catch (const SessionEnded&) {
        throw;
    } catch (...) {
        pendingErrors_.push_back(LogCurrentException("event"));
    }
    Flush();
}

void Session::Dispatch(const ClientEvent& event) {
    switch (event.type) {
        case ClientEvent::Type::Init:
            renderer_.Reset();
            if (app_ && !shown_) {
                shown_ = true;
                Form& form = app_->MainForm();
                RunHandler([&form] {
                    if (form.OnShow) form.OnShow(form);
                });
            }
            break;
        case ClientEvent::Type::Click:
            if (Control* target = FindShown(event.target)) RunHandler([target] { target->Click(); });
            break;
        case ClientEvent::Type::Change:
            if (Control* target = FindShown(event.target)) RunHandler([target] { target->Change(); });
            break;
        case ClientEvent::Type::Close:
            // No box is open: a stale close has nothing to resume.
            break;
    }
}

void Session::Flush(bool ended) {
    if (!current_) return;
    nlohmann::json answer = {{"seq", *current_}};
    if (app_) {
        try {
            Form& form = app_->MainForm();
            nlohmann::json render = renderer_.Render(form);
            answer["reset"] = render["reset"];
            answer["ops"] = std::move(render["ops"]);
            if (Control* focus = form.FocusRequest()) {
                answer["focus"] = focus->Id();
                form.ClearFocusRequest();
            }
        } catch (...) {
            // The event is answered all the same; the page is drawn anew from
            // the next answer on, as what it holds is no longer known.
            pendingErrors_.push_back(LogCurrentException("answer"));
            renderer_.Reset();
        }
    }
    auto messages = nlohmann::json::array();
    for (const Message& m : pendingMessages_) {
        nlohmann::json box = {{"id", m.id}, {"text", m.text}};
        if (m.question) box["question"] = true;
        messages.push_back(std::move(box));
    }
    answer["messages"] = std::move(messages);
    answer["errors"] = pendingErrors_;
    if (ended) answer["ended"] = true;
    pendingMessages_.clear();
    pendingErrors_.clear();
    const std::uint64_t seq = *current_;
    current_.reset();
    Answer(seq, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Session::Answer(std::uint64_t seq, std::string body) {
    Completion done;
    {
        std::lock_guard lock(mutex_);
        if (seq != lastSeq_) return;
        // Assigning would keep the buffer of the longest answer so far (the
        // page's first, with every screen in it) for as long as the session
        // idles; an idle session keeps only what its last answer needs.
        keptAnswer_ = body;
        keptAnswer_.shrink_to_fit();
        answered_ = true;
        done = std::move(completion_);
        completion_ = nullptr;
    }
    if (done) done(Reply::Json(std::move(body)));
}

void Session::FailPending(const Reply& reply) {
    Completion done;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        answered_ = true;
        done = std::move(completion_);
        completion_ = nullptr;
        queue_.clear();
    }
    if (done) done(reply);
}

bool Session::ShowBox(const std::string& text, bool question) {
    // Only a box's own close runs while it is open, so boxes never nest
    // deeper than a handler's own calls; the bound keeps a fault there from
    // growing the worker's stack without end.
    if (openMessages_.size() >= kMaxOpenMessages) throw std::runtime_error("too many message boxes open");
    const std::int64_t id = ++lastMessageId_;
    pendingMessages_.push_back({id, text, question});
    openMessages_.push_back(id);
    Flush();
    RunLoop([this, id] { return std::find(openMessages_.begin(), openMessages_.end(), id) == openMessages_.end(); });
    // Only the innermost box can be closed, so the close that ended the loop
    // was this box's own; a close that says nothing answers "Não".
    return question && closedAnswer_;
}

void Session::ShowMessage(const std::string& text) { ShowBox(text, false); }

bool Session::ShowQuestion(const std::string& text) { return ShowBox(text, true); }

void Session::ReportError(const std::string& text) { pendingErrors_.push_back(text); }

void Session::EndSession() {
    std::lock_guard lock(mutex_);
    ending_ = true;
}

void Session::MarkInUse() {
    std::lock_guard lock(mutex_);
    inUse_ = true;
}

}  // namespace quindel::web::detail
