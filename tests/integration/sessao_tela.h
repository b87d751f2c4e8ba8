#pragma once
// The page of one waiter's session on the calling thread, as the screens'
// tests drive it: its module and main form bound to the thread, a run folder
// of its own (ini file and background picture), and the message boxes
// recorded instead of shown.
//   class MeuTest : public ::testing::Test, protected test::SessaoDeTela { ... };

#include "platform/web/messages.h"
#include "screens/mainm.h"
#include "session/main_module.h"
#include "support/run_folder.h"

namespace quindel::test {

struct SessaoDeTela {
    RunFolder pasta;
    TUniMainModule modulo;
    ScopedMainModule ligacaoModulo{modulo};
    TMainmForm form;
    ScopedMainmForm ligacaoForm{form};
    web::ScopedMessageHandler mensagens;
};

}  // namespace quindel::test
