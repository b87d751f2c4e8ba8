#pragma once
// ThreadBinding<T>: the one object of type T a thread works for. A session's
// worker binds its module, its main form and its message sink, so that the
// code it runs finds them (UniMainModule(), MainmForm(), ShowMessage)
// without being handed them. A Scope binds for its life and then puts back
// what was bound before, so bindings nest: a test binds its own, and a
// worker that resumes a rested session binds the same objects again.
//   ThreadBinding<TUniMainModule>::Scope ligacao(modulo);
//   TUniMainModule* modulo = ThreadBinding<TUniMainModule>::Current();   // nullptr when none

namespace quindel::web {

template <class T>
class ThreadBinding {
public:
    static T* Current() noexcept { return current_; }

    class Scope {
    public:
        explicit Scope(T& object) noexcept : previous_(current_) { current_ = &object; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* previous_;
    };

private:
    static inline thread_local T* current_ = nullptr;
};

}  // namespace quindel::web
