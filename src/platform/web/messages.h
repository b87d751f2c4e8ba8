#pragma once
// What a handler can say to the browser besides changing controls:
//   ShowMessage  a message box; blocks the handler until the waiter closes it
//                (the session runs no other event meanwhile)
//   ShowQuestion a question box with "Sim" and "Não"; blocks the same way and
//                returns true for "Sim"
//   Abort        ends the handler quietly (SilentAbort: not logged, not shown)
//   ReportError  an error box, the handler goes on
//   EndSession   ends the session as soon as the current event is answered
//   MarkSessionInUse  the session holds what its user would lose (a login)
//   ClientAddress  the address of the device the session serves
// They act on the session whose worker runs the calling thread. A
// ScopedMessageHandler takes their place on one thread, so C++ tests can run
// handlers without a browser and see what they showed.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/web/thread_binding.h"

namespace quindel::web {

// Ends a handler without a word: the dispatcher neither logs nor shows it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

void ShowMessage(const std::string& text);
bool ShowQuestion(const std::string& text);
void ReportError(const std::string& text);
// Ends the calling session: its worker, objects and connection go once the
// current event is answered; the browser is told the session has ended.
// Does not return: the handler stops here.
[[noreturn]] void EndSession();
// Says that the calling session now holds what its user would lose if it
// ended (someone logged in). When the sessions are at their cap, a new page
// takes the place of the session idle longest among those never marked;
// a marked one ends only by its own timeout or EndSession. Does nothing
// outside a session.
void MarkSessionInUse();
// The calling session's client address (the forwarded one behind a trusted
// reverse proxy); empty outside a session.
std::string ClientAddress();

// The receiver of the calls above on one thread (the session worker installs
// one; so does ScopedMessageHandler).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool ShowQuestion(const std::string& text) = 0;
    virtual void ReportError(const std::string& text) = 0;
    // Records that the session is to end; EndSession() then unwinds the
    // handler with SessionEnded.
    virtual void EndSession() = 0;
    virtual void MarkInUse() = 0;
    virtual std::string ClientAddress() const = 0;
};

// Installs sink on the calling thread for the guard's life (the previous one
// comes back after).
using ScopedMessageSink = ThreadBinding<MessageSink>::Scope;

// Thrown by EndSession() to unwind the handler (and every handler waiting
// under it in a message box); only the session worker catches it.
class SessionEnded : public std::exception {
public:
    const char* what() const noexcept override { return "Session ended"; }
};

// Records every message, question and error shown on this thread, and
// whether the session was marked in use; each box is closed at once (after
// onMessage, when given, has run: a test can change state there as the
// events handled while a box is open would), a question with `answer`.
class ScopedMessageHandler : public MessageSink {
public:
    ScopedMessageHandler() = default;
    explicit ScopedMessageHandler(std::function<void(const std::string&)> onMessage);
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

    const std::vector<std::string>& Messages() const { return messages_; }
    const std::vector<std::string>& Questions() const { return questions_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    bool SessionEndRequested() const { return ended_; }
    bool SessionInUse() const { return inUse_; }
    void Clear();

    void ShowMessage(const std::string& text) override;
    bool ShowQuestion(const std::string& text) override;
    void ReportError(const std::string& text) override;
    void EndSession() override;
    void MarkInUse() override { inUse_ = true; }
    std::string ClientAddress() const override { return address; }

    // What ClientAddress() answers on this thread.
    std::string address = "127.0.0.1";
    // What every question is answered with: "Sim" (true) unless a test
    // says otherwise.
    bool answer = true;

private:
    std::function<void(const std::string&)> onMessage_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
    std::vector<std::string> errors_;
    bool ended_ = false;
    bool inUse_ = false;
    // Last: it is the first to go, and the sink before this one comes back.
    ScopedMessageSink binding_{*this};
};

// Runs a handler as the session's dispatcher does: a SilentAbort ends it
// quietly, any other exception ends it and its text goes to ReportError;
// one of no standard type (a library's own) is logged with its type and
// shown as kUnexpectedError. Returns true when the handler ran to its end.
bool RunHandler(const std::function<void()>& handler);

// What the waiter sees for a failure that carries no text of its own.
inline constexpr const char* kUnexpectedError = "Ocorreu um erro inesperado.";

// Inside a catch block: logs the exception in flight with its type, and
// returns the text to show for it (its what(), or kUnexpectedError).
std::string LogCurrentException(const char* where);

}  // namespace quindel::web
