/*
 * Gives the data layer the client library's master and util interfaces, each fetched once and kept
 * for the process. It also turns a library exception into a DbError and starts transactions, whose
 * parameter buffer is built through Util and whose failures go through ToDbError.
 */
#include "platform/db/fb.h"

#include <ibase.h>

#include <vector>

namespace quindel::db::fb {

Firebird::IMaster* Master() {
    // A function-local static is set up once, even when threads race to the first call.
    static Firebird::IMaster* master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* util = Master()->getUtilInterface();
    return util;
}

DbError ToDbError(const Firebird::FbException& e) {
    const Firebird::IStatus* status = e.getStatus();
    char text[2048];
    Util()->formatStatus(text, sizeof text, const_cast<Firebird::IStatus*>(status));

    const ISC_STATUS* errors = const_cast<Firebird::IStatus*>(status)->getErrors();
    // Five characters of SQLSTATE and the terminator.
    char sqlState[6] = {};
    fb_sqlstate(sqlState, errors);

    std::vector<std::intptr_t> codes;
    // Each status entry is a kind followed by its argument; only the gds codes are kept, in order,
    // so ErrorCode sees the main one.
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) codes.push_back(*p);
        p += kind == isc_arg_cstring ? 2 : 1;  // a counted string is length and pointer
    }
    return DbError(text, sqlState, std::move(codes));
}

Ref<Firebird::ITransaction> StartTransaction(Firebird::IAttachment* attachment, Access access) {
    StatusScope status;
    try {
        Ref<Firebird::IXpbBuilder> tpb(Util()->getXpbBuilder(status.get(), Firebird::IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(status.get(), access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(status.get(), isc_tpb_read_committed);
        tpb->insertTag(status.get(), isc_tpb_rec_version);
        tpb->insertTag(status.get(), isc_tpb_wait);
        // The builder is disposed when tpb goes, after startTransaction has read its buffer; any
        // failing call raises through the throwing status wrapper.
        return Ref<Firebird::ITransaction>(attachment->startTransaction(
            status.get(), tpb->getBufferLength(status.get()), tpb->getBuffer(status.get())));
    } catch (const Firebird::FbException& e) {
        throw ToDbError(e);
    }
}

}  // namespace quindel::db::fb
