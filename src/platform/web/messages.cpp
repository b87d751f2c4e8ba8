/*
 * Forwards a handler's message calls to the MessageSink bound to the calling thread. Sink throws
 * logic_error when no sink is bound, while MarkSessionInUse and ClientAddress do nothing or give
 * an empty string instead. ScopedMessageHandler is a sink that records each call.
 * LogCurrentException and RunHandler sort thrown exceptions into quiet ends, session ends and
 * reported errors.
 */
#include "platform/web/messages.h"

#include <spdlog/spdlog.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace quindel::web {

namespace {

MessageSink& Sink() {
    MessageSink* sink = ThreadBinding<MessageSink>::Current();
    if (sink == nullptr) throw std::logic_error("no session on this thread to show messages in");
    return *sink;
}

}  // namespace

void Abort() { throw SilentAbort(); }

void ShowMessage(const std::string& text) { Sink().ShowMessage(text); }

bool ShowQuestion(const std::string& text) { return Sink().ShowQuestion(text); }

void ReportError(const std::string& text) { Sink().ReportError(text); }

void EndSession() {
    // The sink records the end first, and then the throw unwinds the handler.
    Sink().EndSession();
    throw SessionEnded();
}

void MarkSessionInUse() {
    if (MessageSink* sink = ThreadBinding<MessageSink>::Current()) sink->MarkInUse();
}

std::string ClientAddress() {
    const MessageSink* sink = ThreadBinding<MessageSink>::Current();
    return sink == nullptr ? std::string() : sink->ClientAddress();
}

ScopedMessageHandler::ScopedMessageHandler(std::function<void(const std::string&)> onMessage)
    : onMessage_(std::move(onMessage)) {}

void ScopedMessageHandler::Clear() {
    messages_.clear();
    questions_.clear();
    errors_.clear();
    ended_ = false;
    inUse_ = false;
}

void ScopedMessageHandler::ShowMessage(const std::string& text) {
    messages_.push_back(text);
    if (onMessage_) onMessage_(text);
}

bool ScopedMessageHandler::ShowQuestion(const std::string& text) {
    questions_.push_back(text);
    if (onMessage_) onMessage_(text);
    // Every question is answered with the public answer field, after onMessage has run.
    return answer;
}

// Errors are only recorded: onMessage is not called for them.
void ScopedMessageHandler::ReportError(const std::string& text) { errors_.push_back(text); }

void ScopedMessageHandler::EndSession() { ended_ = true; }

namespace {

// The readable name of the type of the exception in flight.
std::string CurrentExceptionType() {
    // Null when no exception is in flight, which gives "unknown".
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown";
    int status = 0;
    // __cxa_demangle allocates the name with malloc, so std::free is its deleter. On a nonzero
    // status the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

std::string LogCurrentException(const char* where) {
    // The type is taken before the rethrow.
    const std::string type = CurrentExceptionType();
    try {
        // This needs a caught exception; with none, the rethrow calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        spdlog::error("{}: {}: {}", where, type, e.what());
        return e.what();
    } catch (...) {
        spdlog::error("{}: exception of type {}", where, type);
        return kUnexpectedError;
    }
}

bool RunHandler(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const SessionEnded&) {
        throw;
    } catch (...) {
        // Whatever a library throws ends only this handler: the session and
        // every other waiter's go on.
        ReportError(LogCurrentException("handler"));
        return false;
    }
}

}  // namespace quindel::web
