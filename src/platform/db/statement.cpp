/*
 * Binds parameter values into Firebird input messages, decodes the columns of fetched messages
 * into Value, and moves blob contents in segments of 32768 bytes. It also runs a single statement
 * that yields no result set. Work picks the transaction, and Execute(Work&) prepares the text
 * through the connection's statement cache and builds an InputMessage, which may first write blobs
 * in that same transaction, before executing it. Execute(Connection&) wraps all of that in a write
 * Work and commits only after the statement has returned. Firebird exceptions raised while
 * binding, executing or committing are rethrown as DbError.
 */
#include "platform/db/statement.h"

#include <ibase.h>

#include <cstring>

#include "platform/db/error.h"

namespace quindel::db::detail {

namespace {

constexpr unsigned kUtf8 = 4;
constexpr unsigned kMaxVarchar = 32765;

// Load and Store copy through memcpy so that a value can sit at any offset of a message buffer,
// with no alignment or aliasing requirement on the pointer.
template <typename T>
T Load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void Store(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// At most `count` UTF-8 characters of `text`.
void CutToCharacters(std::string& text, std::size_t count) {
    // Counts lead bytes (those not of the form 10xxxxxx) and stops at the lead byte of character
    // count+1, so i ends as the byte length of the first count characters. Example: "aéb" with
    // count 2 counts 'a' and 'é', breaks at 'b' with i = 3, and "aé" remains. A text with no more
    // than count characters is left whole.
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    text.resize(i);
}

// A zero or negative exponent gives 1.
std::int64_t PowerOfTen(int exponent) {
    std::int64_t p = 1;
    while (exponent-- > 0) p *= 10;
    return p;
}

// Uses the same thresholds TypeOf uses for the field type: scale 0 stays an integer, a scale down
// to -4 (or a positive one) becomes Currency in ten-thousandths, and a finer one becomes a double.
// Example: 12345 at scale -2 gives raw 12345 * 100 = 1234500, that is 123.45; at scale -6 it gives
// 12345 / 10^6 = 0.012345.
Value Scaled(std::int64_t unscaled, int scale) {
    if (scale == 0) return unscaled;
    if (scale >= -4) return Currency::fromRaw(unscaled * PowerOfTen(4 + scale));
    return static_cast<double>(unscaled) / static_cast<double>(PowerOfTen(-scale));
}

// Creates the blob in the work's transaction and writes at most 32768 bytes per segment. An empty
// text writes no segment and still yields an id. The blob is closed before its id goes into the
// message.
ISC_QUAD WriteBlob(Work& work, const std::string& bytes) {
    fb::StatusScope status;
    ISC_QUAD id{};
    fb::Ref<Firebird::IBlob> blob(work.Attachment()->createBlob(status.get(), work.Transaction(), &id, 0, nullptr));
    constexpr std::size_t segment = 32768;
    for (std::size_t at = 0; at < bytes.size(); at += segment) {
        const std::size_t n = std::min(segment, bytes.size() - at);
        blob->putSegment(status.get(), static_cast<unsigned>(n), bytes.data() + at);
    }
    blob.Close(status.get());
    return id;
}

}  // namespace

// shared_ is taken first, so an explicit transaction wins for both kinds. Done and the destructor
// act only when own_ was set here.
Work::Work(db::Connection& connection, Kind kind) : connection_(connection), shared_(connection.ExplicitTransaction()) {
    if (shared_) return;
    if (kind == Kind::Read)
        shared_ = connection.ReadTransaction();
    else
        own_ = fb::StartTransaction(connection.Attachment());
}

// Rolls back an owned transaction that is still held, as when the statement threw before Done.
// Errors are swallowed because a destructor must not throw.
Work::~Work() {
    if (!own_) return;
    fb::StatusScope status;
    try {
        own_.Rollback(status.get());
    } catch (const Firebird::FbException&) {
        // Released all the same; the server ends what it can no longer reach.
    }
}

// With a shared transaction this does nothing, and whoever holds that transaction decides its end.
void Work::Done() {
    if (!own_) return;
    fb::StatusScope status;
    try {
        own_.Commit(status.get());
    } catch (const Firebird::FbException& e) {
        throw fb::ToDbError(e);
    }
}

// Builds a layout from the server's expected one, retyping each non-NULL parameter to the type of
// its Value so that the server does the conversion. It then fills a buffer with the values and
// their NULL flags. The number of values must equal the number of markers.
InputMessage::InputMessage(Work& work, Firebird::IMessageMetadata* expected, const std::vector<Value>& values) {
    fb::StatusScope status;
    try {
        const unsigned count = expected->getCount(status.get());
        if (count != values.size())
            throw DbError("The statement has " + std::to_string(count) + " parameters; " +
                          std::to_string(values.size()) + " values were given");
        // With no markers the server's metadata is used as is. A reference is added first because
        // expected remains the caller's, and the buffer stays empty.
        if (count == 0) {
            expected->addRef();
            metadata_.Reset(expected);
            return;
        }
        fb::Ref<Firebird::IMetadataBuilder> builder(expected->getBuilder(status.get()));
        std::vector<bool> asBlob(count);
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = values[i];
            const unsigned wanted = expected->getType(status.get(), i);
            // Every retyped parameter also gets subtype 0.
            auto set = [&](unsigned type, unsigned length, int scale) {
                builder->setType(status.get(), i, type);
                builder->setSubType(status.get(), i, 0);
                builder->setLength(status.get(), i, length);
                builder->setScale(status.get(), i, scale);
            };
            // A NULL keeps the expected type and length; the second pass flags it.
            if (IsNull(v)) continue;  // the type the server expects, flagged NULL below
            if (auto s = std::get_if<std::string>(&v)) {
                // A text for a blob marker keeps the blob type; the second pass writes it as a
                // blob and puts only its id in the message.
                if (wanted == SQL_BLOB) {
                    asBlob[i] = true;
                    continue;
                }
                // A VARCHAR parameter takes at most kMaxVarchar bytes. Its declared length is the
                // text's byte size, but at least 1, so an empty text still gets a valid length.
                if (s->size() > kMaxVarchar)
                    throw DbError("A text of " + std::to_string(s->size()) +
                                  " bytes is too long for a parameter that is not a blob");
                set(SQL_VARYING, static_cast<unsigned>(std::max<std::size_t>(s->size(), 1)), 0);
                builder->setCharSet(status.get(), i, kUtf8);
            } else if (std::holds_alternative<std::int64_t>(v)) {
                set(SQL_INT64, 8, 0);
            } else if (std::holds_alternative<double>(v)) {
                set(SQL_DOUBLE, 8, 0);
            } else if (std::holds_alternative<Currency>(v)) {
                set(SQL_INT64, 8, -4);
            } else if (wanted == SQL_TYPE_DATE || wanted == SQL_TYPE_TIME) {
                set(wanted, 4, 0);
            } else {
                set(SQL_TIMESTAMP, 8, 0);
            }
        }
        // The retyped layout decides the offsets and the message length, so the buffer is sized
        // from it and not from expected.
        metadata_.Reset(builder->getMetadata(status.get()));

        buffer_.assign(metadata_->getMessageLength(status.get()), 0);
        Firebird::IUtil* util = fb::Util();
        for (unsigned i = 0; i < count; ++i) {
            const Value& v = values[i];
            unsigned char* data = buffer_.data() + metadata_->getOffset(status.get(), i);
            // The NULL flag is -1 for NULL and 0 otherwise; the value bytes of a NULL stay zero.
            Store<short>(buffer_.data() + metadata_->getNullOffset(status.get(), i), IsNull(v) ? -1 : 0);
            if (IsNull(v)) continue;
            if (auto s = std::get_if<std::string>(&v)) {
                if (asBlob[i]) {
                    Store(data, WriteBlob(work, *s));
                } else {
                    // A VARYING value is a 16-bit byte count followed by the bytes; kMaxVarchar
                    // keeps the size within that count.
                    Store(data, static_cast<ISC_USHORT>(s->size()));
                    std::memcpy(data + sizeof(ISC_USHORT), s->data(), s->size());
                }
            } else if (auto n = std::get_if<std::int64_t>(&v)) {
                Store(data, static_cast<ISC_INT64>(*n));
            } else if (auto d = std::get_if<double>(&v)) {
                Store(data, *d);
            } else if (auto c = std::get_if<Currency>(&v)) {
                // Currency goes as its raw ten-thousandths, matching the scale -4 declared for it
                // in the first pass.
                Store(data, static_cast<ISC_INT64>(c->raw()));
            } else {
                // A DateTime bound to a DATE or TIME marker keeps that type and stores only its
                // date or time part; at any other marker it goes as a timestamp. The fraction goes
                // to encodeTime as is, in the ten-thousandths of a second that FromRtl produces.
                const DateTime& t = std::get<DateTime>(v);
                const ISC_DATE date = util->encodeDate(static_cast<unsigned>(t.year), static_cast<unsigned>(t.month),
                                                       static_cast<unsigned>(t.day));
                const ISC_TIME time =
                    util->encodeTime(static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                                     static_cast<unsigned>(t.second), static_cast<unsigned>(t.fraction));
                const unsigned type = metadata_->getType(status.get(), i);
                if (type == SQL_TYPE_DATE)
                    Store(data, date);
                else if (type == SQL_TYPE_TIME)
                    Store(data, time);
                else
                    Store(data, ISC_TIMESTAMP{date, time});
            }
        }
    } catch (const Firebird::FbException& e) {
        throw fb::ToDbError(e);
    }
}

// Gives an id only for a non-NULL blob column; any other column, or a NULL blob, gives nullopt.
std::optional<ISC_QUAD> BlobId(const ColumnLayout& c, const unsigned char* message) {
    if (c.sqlType != SQL_BLOB || Load<short>(message + c.nullOffset) != 0) return std::nullopt;
    return Load<ISC_QUAD>(message + c.offset);
}

// A nonzero NULL flag gives an empty Value whatever the type. Integer columns go through Scaled,
// and booleans become 0 or 1.
Value DecodeColumn(const ColumnLayout& c, const unsigned char* message) {
    if (Load<short>(message + c.nullOffset) != 0) return Value{};
    const unsigned char* data = message + c.offset;
    switch (c.sqlType) {
        case SQL_SHORT:
            return Scaled(Load<ISC_SHORT>(data), c.scale);
        case SQL_LONG:
            return Scaled(Load<ISC_LONG>(data), c.scale);
        case SQL_INT64:
            return Scaled(Load<ISC_INT64>(data), c.scale);
        case SQL_BOOLEAN:
            return std::int64_t{Load<FB_BOOLEAN>(data) ? 1 : 0};
        case SQL_FLOAT:
            return static_cast<double>(Load<float>(data));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Load<double>(data);
        case SQL_TEXT: {
            // Example: CHAR(3) in UTF-8 has length 12 and size 3, so "ab" arrives as 'a', 'b' and
            // ten blanks and is cut to "ab ".
            std::string text(reinterpret_cast<const char*>(data), c.length);
            // Multi-byte text comes padded to its byte length: keep the
            // declared number of characters, blanks included.
            if (c.bytesPerChar > 1) CutToCharacters(text, static_cast<std::size_t>(c.size));
            return text;
        }
        case SQL_VARYING:
            // The first 16 bits hold the byte count of the text that follows.
            return std::string(reinterpret_cast<const char*>(data) + sizeof(ISC_USHORT), Load<ISC_USHORT>(data));
        case SQL_TYPE_DATE: {
            unsigned y, m, d;
            fb::Util()->decodeDate(Load<ISC_DATE>(data), &y, &m, &d);
            // A date alone has a zero time of day.
            return DateTime{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0, 0};
        }
        case SQL_TYPE_TIME: {
            unsigned h, mi, s, f;
            fb::Util()->decodeTime(Load<ISC_TIME>(data), &h, &mi, &s, &f);
            // A time alone is given the day 1899-12-30.
            return DateTime{
                1899, 12, 30, static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f)};
        }
        case SQL_TIMESTAMP: {
            const auto ts = Load<ISC_TIMESTAMP>(data);
            unsigned y, m, d, h, mi, s, f;
            fb::Util()->decodeDate(ts.timestamp_date, &y, &m, &d);
            fb::Util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
            return DateTime{static_cast<int>(y),  static_cast<int>(m), static_cast<int>(d), static_cast<int>(h),
                            static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f)};
        }
        default:
            return Value{};  // SQL_NULL, and SQL_BLOB: see BlobId
    }
}

// Appends what each getSegment call returned until the server reports no more data; an empty blob
// gives an empty string.
std::string ReadBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, ISC_QUAD id) {
    fb::StatusScope status;
    fb::Ref<Firebird::IBlob> blob(attachment->openBlob(status.get(), transaction, &id, 0, nullptr));
    std::string bytes;
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(status.get(), sizeof buffer, buffer, &got);
        if (result == Firebird::IStatus::RESULT_NO_DATA) break;
        bytes.append(buffer, got);
    }
    blob.Close(status.get());
    return bytes;
}

std::uint64_t Execute(Connection& connection, const std::string& sql, const std::vector<Value>& params,
                      Changed changed) {
    // The statement and its commit share one Work. Done runs only if Execute returned; if Execute
    // throws, the Work's destructor rolls back a transaction it owns.
    return connection.Run([&] {
        Work work(connection, Work::Kind::Write);
        const std::uint64_t rows = Execute(work, sql, params, changed);
        work.Done();
        return rows;
    });
}

std::uint64_t Execute(Work& work, const std::string& sql, const std::vector<Value>& params, Changed changed) {
    // The cached reference is used only within this call, and no other Prepare happens before it
    // is finished with.
    Prepared& prepared = work.Owner().Prepare(sql);
    fb::StatusScope status;
    try {
        InputMessage input(work, prepared.input.get(), params);
        Firebird::IStatement* statement = prepared.statement.get();
        // A select is opened and closed at once in the transaction without fetching a row, and 0
        // is returned whatever the changed mode.
        if (prepared.type == isc_info_sql_stmt_select || prepared.type == isc_info_sql_stmt_select_for_upd) {
            fb::Ref<Firebird::IResultSet> rows(
                statement->openCursor(status.get(), work.Transaction(), input.Metadata(), input.Buffer(), nullptr, 0));
            rows.Close(status.get());
            return 0;
        }
        // EXECUTE PROCEDURE and RETURNING give one row; it is read and dropped.
        std::vector<unsigned char> row(prepared.output->getMessageLength(status.get()));
        const bool returns = !prepared.columns.empty();
        statement->execute(status.get(), work.Transaction(), input.Metadata(), input.Buffer(),
                           returns ? prepared.output.get() : nullptr, returns ? row.data() : nullptr);
        // One and NotCounted return at once, so getAffectedRecords is called only for Counted.
        switch (changed) {
            case Changed::One:
                return 1;
            case Changed::NotCounted:
                return 0;
            case Changed::Counted:
                break;
        }
        return statement->getAffectedRecords(status.get());
    } catch (const Firebird::FbException& e) {
        throw fb::ToDbError(e);
    }
}

}  // namespace quindel::db::detail
