#pragma once
// One browser session: its worker thread, event queue and answers.
//
// The HTTP threads call Submit(), which never waits on the worker: a new
// event joins the queue with its completion, a retried event number gets the
// kept answer (or takes over the wait for the one still being worked on).
// A loaded page costs no thread: the worker starts with the page's first
// event, and a thread that cannot be had answers that event 503 (the page
// retries it). The worker creates the session's application (and with it
// the database attachment), runs handlers one at a time,
// and answers each event with the changes of the control tree. A message box
// answers the current event at once and the worker handles the session's
// further events in a nested loop until the box is closed; the closing
// event is answered with what the handler does after it.
//
// A session with no event for a while (restAfter, no handler waiting) rests:
// the application lets go of what it can have again (SessionApplication::
// Rest) and the worker's thread ends. The next event starts another, on
// which the application resumes (SessionApplication::Resume) before it. So
// an idle waiter's phone holds neither a thread nor a database attachment.
// The session's objects pass from one worker to the next under mutex_.

#include "platform/web/blob_store.h"
#include "platform/web/client_event.h"
#include "platform/web/messages.h"
#include "platform/web/renderer.h"
#include "platform/web/reply.h"
#include "platform/web/server.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quindel::web::detail {

class Session : public std::enable_shared_from_this<Session>, private MessageSink {
public:
    using Clock = std::chrono::steady_clock;

    // id names the session's page; browser is the id of the browser that
    // loaded it (its cookie), which every request must carry too; address
    // is the client's. onEnded runs once the session's objects are gone (on
    // the worker, or in End() when no worker ever started).
    Session(std::string id, std::string browser, std::string address, ApplicationFactory factory,
            std::function<void(const std::string& id)> onEnded, Clock::duration restAfter);
    ~Session() override;

    const std::string& Id() const { return id_; }
    bool BelongsTo(const std::string& browser) const { return browser == browser_; }
    // From any thread: queue an event (or answer a retry), starting the
    // worker with the first. Never blocks on the worker.
    void Submit(ClientEvent event, Completion done);
    // From any thread: ask the session to end; its worker unwinds.
    void End();
    // True when no request came for `timeout` (`unstarted` while no event
    // has started the worker) and no event is being worked on.
    bool IdleFor(Clock::duration timeout, Clock::duration unstarted, Clock::time_point now) const;
    // Marks a request of this session (keeps it alive).
    void Touch();
    // When the session's last request came, if it may be ended to make room
    // for a new page: the application never marked it in use (see
    // MarkSessionInUse) and no event of it is being worked on.
    std::optional<Clock::time_point> UnusedSince() const;
    std::optional<BlobStore::Blob> FindBlob(const std::string& key) const { return blobs_.Find(key); }

private:
    struct Message {
        std::int64_t id;
        std::string text;
        bool question = false;
    };

    // Under mutex_: starts the worker unless it runs; false when no thread
    // can be had.
    bool StartWorker();
    void WorkerMain();
    // The worker's loop between events; returns when the session rests.
    void Serve();
    // Events until `done`, for a handler waiting in a message box.
    void RunLoop(const std::function<bool()>& done);
    // The next event, waiting at most `within` when given.
    std::optional<ClientEvent> Pop(std::optional<Clock::duration> within = std::nullopt);
    // The application's Rest or Resume; a failure is logged, and the
    // session goes on.
    void Rest();
    void Resume();
    void Handle(const ClientEvent& event);
    void Dispatch(const ClientEvent& event);
    void ApplyValues(const nlohmann::json& values);
    Control* FindShown(std::uint64_t id);
    void Flush(bool ended = false);
    void Answer(std::uint64_t seq, std::string body);
    void FailPending(const Reply& reply);

    // Shows a message or question box and handles the session's events
    // until it is closed; returns the answer its close carried.
    bool ShowBox(const std::string& text, bool question);

    // MessageSink, on the worker.
    void ShowMessage(const std::string& text) override;
    bool ShowQuestion(const std::string& text) override;
    void ReportError(const std::string& text) override;
    void EndSession() override;
    void MarkInUse() override;
    std::string ClientAddress() const override { return address_; }

    const std::string id_;
    const std::string browser_;
    const std::string address_;
    ApplicationFactory factory_;
    std::function<void(const std::string&)> onEnded_;
    const Clock::duration restAfter_;

    // Shared with the HTTP threads, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ClientEvent> queue_;
    bool started_ = false;  // a worker has run: the application exists (or failed to)
    bool running_ = false;  // a worker thread runs now
    bool ending_ = false;
    bool inUse_ = false;
    std::uint64_t lastSeq_ = 0;
    bool answered_ = true;
    std::string keptAnswer_;
    Completion completion_;
    Clock::time_point lastRequest_;

    // Worker only.
    BlobStore blobs_;
    Renderer renderer_{blobs_, "/quindel/blob/" + id_ + "/"};
    bool made_ = false;  // the factory ran (app_ stays empty when it failed)
    std::unique_ptr<SessionApplication> app_;
    bool shown_ = false;
    std::optional<std::uint64_t> current_;  // event waiting for its answer
    std::vector<Message> pendingMessages_;
    std::vector<std::string> pendingErrors_;
    std::vector<std::int64_t> openMessages_;  // boxes shown and not closed, oldest first
    bool closedAnswer_ = false;               // what the close of the last box closed answered
    std::int64_t lastMessageId_ = 0;
};

}  // namespace quindel::web::detail
