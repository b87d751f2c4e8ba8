/*
 * Runs a DataSet's command text on its Connection, fetches every row into local buffers and only
 * then installs them as fields and rows, so a failed open leaves the set unchanged. Blob columns
 * are not decoded at fetch: their ids wait in unreadBlobs_, keyed by (row, column), until
 * FieldValue or Editing asks for them. RowSet reports each post and erase through the Posted and
 * Erasing hooks, which keep status_, original_ and pending_ in step with Rows(). ApplyUpdates
 * turns each pending row into one INSERT or UPDATE inside a Work and marks rows stored only after
 * that Work is done. Each server call goes through Connection::Run, so a lost attachment runs the
 * whole step again.
 */
#include "platform/db/dataset.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>

#include "platform/db/error.h"
#include "platform/db/names.h"
#include "platform/db/statement.h"

#include <spdlog/spdlog.h>

namespace quindel::db {

namespace {

// The table that follows the first FROM of the command text.
std::string TargetTable(const std::string& sql) {
    const std::string upper = UpperName(sql);
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    // Steps through every "FROM" and takes the first that stands as a whole word: in "SELECT
    // X_FROM FROM T" the first match follows '_' and is skipped, so the result is T.
    for (std::size_t at = upper.find("FROM"); at != std::string::npos; at = upper.find("FROM", at + 4)) {
        const bool whole = (at == 0 || !isWord(upper[at - 1])) && (at + 4 == upper.size() || !isWord(upper[at + 4]));
        if (!whole) continue;
        std::size_t begin = at + 4;
        while (begin < upper.size() && std::isspace(static_cast<unsigned char>(upper[begin]))) ++begin;
        // A quoted name is cut from `sql` rather than `upper`, so it keeps the case it was written
        // in; an unclosed quote gives "".
        if (begin < upper.size() && upper[begin] == '"') {
            const std::size_t end = sql.find('"', begin + 1);
            return end == std::string::npos ? std::string() : sql.substr(begin + 1, end - begin - 1);
        }
        std::size_t end = begin;
        while (end < upper.size() && isWord(upper[end])) ++end;
        // An unquoted name comes back upper-cased; when FROM is followed by something other than a
        // name, such as "(", the result is empty.
        return upper.substr(begin, end - begin);
    }
    return {};
}

// Plain names for the first of namesakes, NAME_1, NAME_2 ... for the later
// ones, skipping a number that a column already uses as its own name.
std::vector<std::string> UniqueNames(const std::vector<detail::ColumnLayout>& columns) {
    std::vector<std::string> names;
    auto taken = [&](const std::string& name) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
    };
    for (const auto& column : columns) {
        std::string name = column.alias;
        // Checks only the names given to earlier columns: aliases ID, ID_1, ID become ID, ID_1,
        // ID_2, while ID, ID, ID_1 become ID, ID_1, ID_1_1.
        for (int n = 1; taken(name); ++n) name = column.alias + "_" + std::to_string(n);
        names.push_back(std::move(name));
    }
    return names;
}

bool IsBlob(FieldType type) { return type == FieldType::Memo || type == FieldType::Blob; }

}  // namespace

void DataSet::Open() {
    if (Active()) return;
    if (commandText_.empty()) throw DbError("No SQL statement to open");

    // Filled inside the attempt and moved into the set only once Run has returned.
    std::vector<Row> rows;
    std::map<std::pair<std::size_t, std::size_t>, ISC_QUAD> blobs;
    // Prepared again when a lost connection attaches anew.
    detail::Prepared* preparedNow = nullptr;
    auto fetch = [&](detail::Work::Kind kind) {
        const detail::Prepared& prepared = *preparedNow;
        const std::vector<detail::ColumnLayout>& layout = prepared.columns;
        // Cleared because a second call starts over: either the retry with a writing transaction
        // or a run after a lost connection.
        rows.clear();
        blobs.clear();
        detail::Work work(*connection_, kind);
        fb::StatusScope status;
        try {
            detail::InputMessage input(work, prepared.input.get(), params_);
            fb::Ref<Firebird::IResultSet> cursor(prepared.statement->openCursor(
                status.get(), work.Transaction(), input.Metadata(), input.Buffer(), prepared.output.get(), 0));
            std::vector<unsigned char> message(prepared.output->getMessageLength(status.get()));
            while (cursor->fetchNext(status.get(), message.data()) == Firebird::IStatus::RESULT_OK) {
                Row& row = rows.emplace_back();
                row.values.reserve(layout.size());
                for (const auto& column : layout) {
                    // A blob column records its id here; the set holds a NULL for it until the
                    // blob is read.
                    if (auto id = detail::BlobId(column, message.data()))
                        blobs.emplace(std::pair(rows.size() - 1, row.values.size()), *id);
                    row.values.push_back(detail::DecodeColumn(column, message.data()));
                }
            }
            cursor.Close(status.get());
            work.Done();
        } catch (const Firebird::FbException& e) {
            // Converted so that Run can recognise a lost connection and Open can test for
            // isc_read_only_trans.
            throw fb::ToDbError(e);
        }
    };
    // A plain SELECT outside the explicit transaction reads in the
    // connection's read-only one; one that locks rows, or a procedure, in a
    // transaction that may write, as does a selectable procedure that turns
    // out to change data.
    connection_->Run([&] {
        preparedNow = &connection_->Prepare(commandText_);
        if (preparedNow->columns.empty()) throw DbError("The statement returns no rows to open");
        if (preparedNow->type == isc_info_sql_stmt_select) {
            try {
                fetch(detail::Work::Kind::Read);
            } catch (const DbError& e) {
                // Inside the explicit transaction the error is raised again as it stands, so only
                // the connection's read-only transaction is retried with Kind::Write.
                if (!e.HasCode(isc_read_only_trans) || connection_->InTransaction()) throw;
                fetch(detail::Work::Kind::Write);
            }
        } else {
            fetch(detail::Work::Kind::Write);
        }
    });
    const std::vector<detail::ColumnLayout>& layout = preparedNow->columns;

    const std::vector<std::string> names = UniqueNames(layout);
    std::vector<Field> fields;
    fields.reserve(layout.size());
    // columns_ records each column's table and source name; TableColumns later uses them to build
    // the INSERT and UPDATE statements.
    columns_.clear();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        fields.emplace_back(static_cast<FieldOwner&>(*this), i, names[i], layout[i].type, layout[i].size);
        columns_.push_back(Column{layout[i].relation, layout[i].source});
    }
    Define(std::move(fields));
    Rows() = std::move(rows);
    // Every fetched row starts Unchanged and has no original values, since nothing is pending yet.
    status_.assign(Rows().size(), RowStatus::Unchanged);
    original_.assign(Rows().size(), {});
    pending_.clear();
    unreadBlobs_ = std::move(blobs);
    lastApplyError_.clear();
    Activate();
}

void DataSet::Close() {
    Deactivate();
    columns_.clear();
    status_.clear();
    original_.clear();
    pending_.clear();
    unreadBlobs_.clear();
}

std::uint64_t DataSet::Execute(RowCount count) {
    // Closing first drops rows and unapplied changes that the statement could make stale.
    Close();
    return connection_->Execute(commandText_, params_, count);
}

void DataSet::Posted(std::size_t rowIndex, bool inserted, std::vector<Value>&& before) {
    // Appending grows Rows() before the post reaches this hook, so the new row gets its entries
    // here.
    status_.resize(Rows().size(), RowStatus::Unchanged);
    original_.resize(Rows().size());
    RowStatus& status = status_[rowIndex];
    if (inserted) {
        status = RowStatus::Inserted;
    } else if (status == RowStatus::Unchanged) {
        // An edit that leaves every value as it was records nothing.
        if (before == Rows()[rowIndex].values) return;
        status = RowStatus::Modified;
        original_[rowIndex] = std::move(before);
    } else {
        return;  // already pending: it keeps its place and its stored values
    }
    pending_.push_back(rowIndex);
}

void DataSet::Erasing(std::size_t rowIndex) {
    // Only a row being appended is ever removed: it is the last and not pending.
    if (rowIndex < status_.size()) {
        status_.erase(status_.begin() + static_cast<std::ptrdiff_t>(rowIndex));
        original_.erase(original_.begin() + static_cast<std::ptrdiff_t>(rowIndex));
    }
}

void DataSet::Editing(std::size_t rowIndex) {
    // The row as it is before the edit holds its blobs: Cancel restores
    // them and the UPDATE compares them.
    for (std::size_t c = 0; c < FieldCount(); ++c)
        if (unreadBlobs_.contains({rowIndex, c})) ReadBlob(rowIndex, c);
}

const Value& DataSet::FieldValue(std::size_t index) {
    // A blob of the current row is fetched on its first read; ReadBlob then removes its entry, so
    // each blob is read at most once.
    if (HasCurrent() && unreadBlobs_.contains({CurrentIndex(), index})) ReadBlob(CurrentIndex(), index);
    return RowSet::FieldValue(index);
}

void DataSet::ReadBlob(std::size_t rowIndex, std::size_t column) {
    // Callers check that the entry exists, so `unread` is valid here.
    const auto unread = unreadBlobs_.find({rowIndex, column});
    // On the attachment the rows came from, or on a new one when that one
    // was released or lost since.
    connection_->Run([&] {
        Firebird::ITransaction* transaction =
            connection_->InTransaction() ? connection_->ExplicitTransaction() : connection_->ReadTransaction();
        try {
            Rows()[rowIndex].values[column] = detail::ReadBlob(connection_->Attachment(), transaction, unread->second);
        } catch (const Firebird::FbException& e) {
            throw fb::ToDbError(e);
        }
    });
    // The entry is removed only after a successful read, so a failed read is tried again on the
    // next access.
    unreadBlobs_.erase(unread);
}

int DataSet::ApplyUpdates(int maxErrors) {
    CheckActive();
    // Posting first puts a row that is still being edited among the pending rows.
    Post();
    lastApplyError_.clear();
    if (pending_.empty()) return 0;
    const std::string table = TargetTable(commandText_);

    // Outside the connection's transaction the changes go in one of their
    // own, so that nothing is stored when the apply gives up. A lost
    // connection stores nothing of that one either: the apply runs again
    // once attached anew (inside the explicit transaction it fails).
    return connection_->Run([&]() -> int {
        detail::Work work(*connection_, detail::Work::Kind::Write);
        std::vector<std::size_t> stillPending;
        std::vector<std::size_t> stored;
        int failures = 0;
        bool gaveUp = false;
        for (std::size_t rowIndex : pending_) {
            if (gaveUp) {
                stillPending.push_back(rowIndex);
            } else if (ApplyRow(work, rowIndex, table)) {
                stored.push_back(rowIndex);
            } else {
                stillPending.push_back(rowIndex);
                ++failures;
                // With maxErrors 0 the first failure gives failures = 1 > 0, and every later row
                // stays pending without being tried; with -1 nothing stops the loop.
                gaveUp = maxErrors >= 0 && failures > maxErrors;
            }
        }
        if (gaveUp && !connection_->InTransaction()) return failures;  // `work` rolls back: all stay pending
        try {
            work.Done();
        } catch (const DbError& e) {
            // Run attaches again and repeats the whole apply; status_ and pending_ have not
            // changed yet, so it starts from the same rows.
            if (e.IsConnectionLost()) throw;
            lastApplyError_ = e.what();
            spdlog::debug("apply to {} not committed: {}", table, lastApplyError_);
            // The commit itself failed, so every pending row counts as failed and none is marked
            // stored.
            return static_cast<int>(pending_.size());
        }
        // Reached only after Done succeeded. Inside the explicit transaction this also follows a
        // give-up: rows stored before it are marked, and the rows that failed or were never tried
        // stay pending.
        for (std::size_t rowIndex : stored) {
            status_[rowIndex] = RowStatus::Unchanged;
            original_[rowIndex].clear();
        }
        pending_ = std::move(stillPending);
        return failures;
    });
}

std::vector<std::size_t> DataSet::TableColumns(const std::string& table) const {
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        // Skips expressions and columns of other tables; a source column selected twice, as in
        // "SELECT A, A AS B FROM T", is used only once, at its first index.
        if (c.source.empty() || !SameName(c.relation, table)) continue;
        const bool repeated = std::any_of(result.begin(), result.end(),
                                          [&](std::size_t j) { return SameName(columns_[j].source, c.source); });
        if (!repeated) result.push_back(i);
    }
    return result;
}

bool DataSet::ApplyRow(detail::Work& work, std::size_t rowIndex, const std::string& table) {
    const std::vector<Value>& values = Rows()[rowIndex].values;
    const std::vector<std::size_t> columns = TableColumns(table);
    // Each failure overwrites lastApplyError_, so it holds the reason for the latest failed row.
    auto fail = [&](std::string reason) {
        lastApplyError_ = std::move(reason);
        spdlog::debug("apply to {} failed: {}", table, lastApplyError_);
        return false;
    };
    if (columns.empty()) return fail("No column of the table '" + table + "' to store");

    std::string sql;
    std::vector<Value> params;
    if (status_[rowIndex] == RowStatus::Inserted) {
        std::string names, markers;
        for (std::size_t c : columns) {
            // NULL values are left out of the INSERT so the table's defaults apply; a row with
            // only NULLs becomes DEFAULT VALUES.
            if (IsNull(values[c])) continue;
            names += (names.empty() ? "" : ", ") + columns_[c].source;
            markers += markers.empty() ? "?" : ", ?";
            params.push_back(values[c]);
        }
        sql =
            "INSERT INTO " + table + (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + markers + ")");
    } else {
        const std::vector<Value>& before = original_[rowIndex];
        std::string assignments, conditions;
        std::vector<Value> keys;
        for (std::size_t c : columns) {
            if (values[c] == before[c]) continue;
            assignments += (assignments.empty() ? "" : ", ") + columns_[c].source + " = ?";
            params.push_back(values[c]);
        }
        // Nothing changed in this table's columns, so the row counts as stored without sending a
        // statement.
        if (assignments.empty()) return true;
        for (std::size_t c : columns) {
            // Blobs are not used to find the row; if the table has only blob columns, conditions
            // stays empty and the row fails.
            if (IsBlob(Fields(c).DataType())) continue;
            conditions += (conditions.empty() ? "" : " AND ") + columns_[c].source;
            if (IsNull(before[c])) {
                conditions += " IS NULL";
            } else {
                conditions += " = ?";
                keys.push_back(before[c]);
            }
        }
        if (conditions.empty()) return fail("No column to find the row by in '" + table + "'");
        sql = "UPDATE " + table + " SET " + assignments + " WHERE " + conditions;
        // Values are bound in marker order, assignments first and then keys. If A changes from 1
        // to 2 and B is NULL, the statement is "UPDATE T SET A = ? WHERE A = ? AND B IS NULL" with
        // the values [2, 1].
        params.insert(params.end(), keys.begin(), keys.end());
    }

    try {
        const auto changed = status_[rowIndex] == RowStatus::Inserted ? detail::Changed::One : detail::Changed::Counted;
        // A count of 0 means no row matched the values held from the read, so the row fails.
        if (detail::Execute(work, sql, params, changed) == 0)
            return fail("Record not found or changed by another user");
    } catch (const DbError& e) {
        // Not a refusal of the row: the statement never reached the database.
        if (e.IsConnectionLost()) throw;
        return fail(e.what());
    }
    return true;
}

}  // namespace quindel::db
