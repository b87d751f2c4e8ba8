// Binding an object to the calling thread: what a session's worker does
// with its module, main form and message sink.

#include <gtest/gtest.h>

#include <thread>

#include "platform/web/thread_binding.h"

namespace quindel::web {
namespace {

struct Sessao {
    int numero;
};
using Ligacao = ThreadBinding<Sessao>;

TEST(ThreadBindingTest, AScopeBindsForItsLifeAndPutsBackTheOneBefore) {
    Sessao primeira{1}, segunda{2};
    EXPECT_EQ(Ligacao::Current(), nullptr);
    {
        Ligacao::Scope externa(primeira);
        EXPECT_EQ(Ligacao::Current(), &primeira);
        {
            Ligacao::Scope interna(segunda);
            EXPECT_EQ(Ligacao::Current(), &segunda);
        }
        EXPECT_EQ(Ligacao::Current(), &primeira);
    }
    EXPECT_EQ(Ligacao::Current(), nullptr);
}

TEST(ThreadBindingTest, EachThreadSeesOnlyWhatItBoundItself) {
    Sessao desta{1}, daOutra{2};
    Ligacao::Scope ligacao(desta);
    const Sessao* antes = &daOutra;
    const Sessao* durante = nullptr;
    std::thread outra([&] {
        antes = Ligacao::Current();
        Ligacao::Scope propria(daOutra);
        durante = Ligacao::Current();
    });
    outra.join();
    EXPECT_EQ(antes, nullptr);
    EXPECT_EQ(durante, &daOutra);
    EXPECT_EQ(Ligacao::Current(), &desta);
    // Another type has a binding of its own.
    EXPECT_EQ(ThreadBinding<int>::Current(), nullptr);
}

}  // namespace
}  // namespace quindel::web
