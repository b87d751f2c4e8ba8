#pragma once
// Internal to the data layer: access to the client library's interfaces,
// owners that give them back on every path, and turning the library's
// failures into DbError.
//   fb::Ref<Firebird::IStatement> statement(attachment->prepare(...));
//   ...                        // a throw releases it
//   statement.Free(status);    // ends it on the server; released either way
//   fb::Abandon(std::move(attachment));  // lost: never released

#include <firebird/Interface.h>

#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// Keeps `owner` (and what it holds) for the rest of the process, never
// destroyed, and reachable from a list, so that a leak check does not count
// it as lost. What a lost attachment held is let go so: the server knows
// none of it any more, and releasing it may wait for an answer it never
// sends (seen once the attachment was ended through MON$ATTACHMENTS). A few
// objects per loss stay behind; losses are rare. Any thread may abandon,
// even as the process exits, so the list is never destroyed either.
template <typename Owner>
void Abandon(Owner&& owner) {
    static auto* guard = new std::mutex();
    static auto* kept = new std::vector<const void*>();
    std::lock_guard lock(*guard);
    kept->push_back(new std::decay_t<Owner>(std::move(owner)));
}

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
