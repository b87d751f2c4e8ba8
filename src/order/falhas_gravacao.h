#pragma once
// How a step of the order write says that its transaction cannot be
// committed as it stands (the write rolls back, then acts on the kind):
//   OutroGravou     another writer won a race for a row or a key; the write
//                   runs again from the start, reading what the other stored
//   LinhaRecusada   the database refused a row (or a change found no row);
//                   the write shows "Erro: " and the exception's text, and stops

#include <stdexcept>
#include <string>

#include "platform/db/dataset.h"

namespace quindel {

class OutroGravou : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LinhaRecusada : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// After `dados` failed to store `linha`: logs the database's reason and
// raises LinhaRecusada with the text the waiter sees, "Operation aborted".
[[noreturn]] void Recusar(const db::DataSet& dados, const std::string& linha);

// Applies the changes held by `dados`; Recusar when a row failed.
void AplicarOuRecusar(db::DataSet& dados, const std::string& linha);

}  // namespace quindel
