#pragma once
// Internal to the data layer: access to the client library's interfaces,
// owners that give them back on every path, and turning the library's
// failures into DbError.
//   fb::Ref<Firebird::IStatement> statement(attachment->prepare(...));
//   ...                        // a throw releases it
//   statement.Free(status);    // ends it on the server; released either way

#include <firebird/Interface.h>

#include <string>
#include <type_traits>
#include <utility>

#include "platform/db/error.h"

namespace quindel::db::fb {

using Status = Firebird::ThrowStatusWrapper;

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// The server's message text, SQLSTATE and gds codes of a failed call.
DbError ToDbError(const Firebird::FbException& e);

// Owns one interface of the client library: released (reference counted
// ones) or disposed (builders, status) when the owner goes. The calls that
// end an object and give it back themselves when they succeed (commit,
// rollback, close, free, detach) go through the owner, so that it lets go
// only then: when such a call raises, the owner still releases the object.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {}
    ~Ref() { Reset(); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void Reset(T* object = nullptr) {
        if (object_) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
                object_->release();
            else
                object_->dispose();
        }
        object_ = object;
    }

    void Commit(Status* status) {
        End([status](T* o) { o->commit(status); });
    }
    void Rollback(Status* status) {
        End([status](T* o) { o->rollback(status); });
    }
    void Close(Status* status) {
        End([status](T* o) { o->close(status); });
    }
    void Free(Status* status) {
        End([status](T* o) { o->free(status); });
    }
    void Detach(Status* status) {
        End([status](T* o) { o->detach(status); });
    }

private:
    template <typename Call>
    void End(Call call) {
        call(object_);
        object_ = nullptr;
    }

    T* object_ = nullptr;
};

// A status wrapper that is disposed of with the scope.
class StatusScope {
public:
    StatusScope() : raw_(Master()->getStatus()), wrapper_(raw_.get()) {}
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;
    Status* operator->() { return &wrapper_; }
    Status* get() { return &wrapper_; }

private:
    Ref<Firebird::IStatus> raw_;
    Status wrapper_;
};

// Transaction parameters of every transaction: read committed, record
// version, wait on locks; read-only ones for reads that change nothing.
enum class Access { ReadWrite, ReadOnly };
Ref<Firebird::ITransaction> StartTransaction(Firebird::IAttachment* attachment, Access access = Access::ReadWrite);

}  // namespace quindel::db::fb
