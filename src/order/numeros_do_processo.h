#pragma once
// What the sessions of this process share about the order numbers of one
// database, so that they do not queue behind one another's locks in it:
//   NumerosDoProcesso& numeros = NumerosDoProcesso::Do(local);  // per database
//   codigo = numeros.ProximoCodigo(novoDoBanco);  // never one given here before
//   std::unique_lock vez = numeros.VezDaSenha();   // held until the commit
// A new order's code above both the database's highest and the last one
// handed out here: two sessions of the process never insert the same header
// (the database's own key still stops another process or the back office,
// and the write then runs again). A code whose write fails stays unused.
// The day's pick-up counter is drawn by one transaction of the process at a
// time, from its draw to its commit or rollback, so the row is free when
// the next one comes and no write restarts over it.

#include <cstdint>
#include <mutex>
#include <string>

namespace quindel {

class NumerosDoProcesso {
public:
    // The numbers of the database at `local` (its location as connected).
    static NumerosDoProcesso& Do(const std::string& local);

    // `doBanco`: the highest stored code plus 1.
    std::int32_t ProximoCodigo(std::int32_t doBanco);

    std::unique_lock<std::mutex> VezDaSenha() { return std::unique_lock(senha_); }

private:
    std::mutex codigo_;
    std::int32_t ultimoCodigo_ = 0;
    std::mutex senha_;
};

}  // namespace quindel
