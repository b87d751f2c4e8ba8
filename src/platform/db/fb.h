#pragma once
// Internal to the data layer: access to the client library's interfaces,
// and turning its failures into DbError.

#include <firebird/Interface.h>

#include <string>

#include "platform/db/error.h"

namespace quindel::db::fb {

using Status = Firebird::ThrowStatusWrapper;

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// The server's message text, SQLSTATE and gds codes of a failed call.
DbError ToDbError(const Firebird::FbException& e);

// A status wrapper that is disposed of with the scope.
class StatusScope {
public:
    StatusScope() : raw_(Master()->getStatus()), wrapper_(raw_) {}
    ~StatusScope() { raw_->dispose(); }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;
    Status* operator->() { return &wrapper_; }
    Status* get() { return &wrapper_; }

private:
    Firebird::IStatus* raw_;
    Status wrapper_;
};

// Transaction parameters of every transaction: read committed, record
// version, wait on locks.
Firebird::ITransaction* StartTransaction(Firebird::IAttachment* attachment);

}  // namespace quindel::db::fb
