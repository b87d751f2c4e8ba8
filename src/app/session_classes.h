#pragma once
// The program's session classes, as main() registers them: a session's
// module and its main form, each bound to the session's worker thread while
// it lives, and bound again on each new worker after the session rested.
// Resting, the module gives its database attachment back; the next tap
// takes one the process kept, or attaches anew.

#include <optional>

#include "platform/web/application.h"
#include "screens/mainm.h"
#include "session/main_module.h"

namespace quindel {

class BoundMainModule : public web::MainModule {
public:
    void Rest() override { module_.SQLConectionFirebird.Release(); }
    void Resume() override { binding_.emplace(module_); }

private:
    TUniMainModule module_;
    std::optional<ScopedMainModule> binding_{std::in_place, module_};
};

class BoundMainmForm : public TMainmForm {
public:
    void Resume() override { binding_.emplace(*this); }

private:
    std::optional<ScopedMainmForm> binding_{std::in_place, *this};
};

}  // namespace quindel
