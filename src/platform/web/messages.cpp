#include "platform/web/messages.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace quindel::web {

namespace {

thread_local MessageSink* currentSink = nullptr;

MessageSink& Sink() {
    if (currentSink == nullptr) throw std::logic_error("no session on this thread to show messages in");
    return *currentSink;
}

}  // namespace

void Abort() { throw SilentAbort(); }

void ShowMessage(const std::string& text) { Sink().ShowMessage(text); }

void ReportError(const std::string& text) { Sink().ReportError(text); }

void EndSession() {
    Sink().EndSession();
    throw SessionEnded();
}

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : previous_(currentSink) { currentSink = &sink; }

ScopedMessageSink::~ScopedMessageSink() { currentSink = previous_; }

ScopedMessageHandler::ScopedMessageHandler() : previous_(currentSink) { currentSink = this; }

ScopedMessageHandler::ScopedMessageHandler(std::function<void(const std::string&)> onMessage)
    : onMessage_(std::move(onMessage)), previous_(currentSink) {
    currentSink = this;
}

ScopedMessageHandler::~ScopedMessageHandler() { currentSink = previous_; }

void ScopedMessageHandler::Clear() {
    messages_.clear();
    errors_.clear();
    ended_ = false;
}

void ScopedMessageHandler::ShowMessage(const std::string& text) {
    messages_.push_back(text);
    if (onMessage_) onMessage_(text);
}

void ScopedMessageHandler::ReportError(const std::string& text) { errors_.push_back(text); }

void ScopedMessageHandler::EndSession() { ended_ = true; }

bool RunHandler(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const SessionEnded&) {
        throw;
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        ReportError(e.what());
        return false;
    }
}

}  // namespace quindel::web
