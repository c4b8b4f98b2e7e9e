#include "platform/tables/tables.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <sqlite3.h>

namespace curvix::tables
{

namespace
{

std::string fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool allowedName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Field names are checked by allowedName, so the quotes only keep SQL's own words usable.
std::string column(const std::string& name)
{
    return "\"f_" + fold(name) + "\"";
}

class Statement
{
  public:
    Statement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
            statement_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    void bindText(int index, const std::string& text)
    {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindInt(int index, sqlite3_int64 value) { sqlite3_bind_int64(statement_, index, value); }
    std::string text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

struct Table {
    sqlite3* db = nullptr;
    std::vector<FieldDefinition> fields;
    std::optional<sqlite3_int64> current; // empty: past the end
    bool locked = false;
};

std::map<std::string, Table>& openTables()
{
    static std::map<std::string, Table> tables;
    return tables;
}

bool& hideDeleted()
{
    static bool hidden = false;
    return hidden;
}

Table* find(std::string_view alias)
{
    auto& tables = openTables();
    const auto it = tables.find(fold(alias));
    return it == tables.end() ? nullptr : &it->second;
}

bool exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void closeDatabase(Table& table)
{
    if (table.locked)
        exec(table.db, "COMMIT");
    sqlite3_close(table.db);
    table.db = nullptr;
}

const FieldDefinition* fieldDefinition(const Table& table, std::string_view name)
{
    const std::string folded = fold(name);
    for (const FieldDefinition& f : table.fields)
        if (fold(f.name) == folded)
            return &f;
    return nullptr;
}

std::string visibility()
{
    return hideDeleted() ? " WHERE deleted = 0" : "";
}

void moveToFirst(Table& table)
{
    Statement query(table.db, "SELECT rowid FROM records" + visibility() + " ORDER BY rowid LIMIT 1");
    table.current.reset();
    if (query.step() == SQLITE_ROW)
        table.current = sqlite3_column_int64(query.get(), 0);
}

} // namespace

bool createTable(const std::string& path, const std::vector<FieldDefinition>& fields)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return false;
    std::string columns;
    for (const FieldDefinition& f : fields) {
        if (!allowedName(f.name) || f.width < 1)
            return false;
        columns += ", " + column(f.name) + " TEXT NOT NULL DEFAULT ''";
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // Write-ahead logging lets others read a table while one holder has it locked; a second lock
    // is still refused.
    bool ok = exec(db, "PRAGMA journal_mode=WAL") && exec(db, "BEGIN") &&
              exec(db, "CREATE TABLE fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, width INTEGER "
                       "NOT NULL)") &&
              exec(db, "CREATE TABLE records(deleted INTEGER NOT NULL DEFAULT 0" + columns + ")");
    for (std::size_t i = 0; ok && i < fields.size(); ++i) {
        Statement insert(db, "INSERT INTO fields(position, name, width) VALUES(?, ?, ?)");
        insert.bindInt(1, static_cast<sqlite3_int64>(i + 1));
        insert.bindText(2, fields[i].name);
        insert.bindInt(3, fields[i].width);
        ok = insert.step() == SQLITE_DONE;
    }
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok) {
        std::filesystem::remove(path, error);
        std::filesystem::remove(path + "-wal", error);
        std::filesystem::remove(path + "-shm", error);
    }
    return ok;
}

bool openTable(const std::string& path, std::string_view alias)
{
    closeTable(alias);
    Table table;
    if (sqlite3_open_v2(path.c_str(), &table.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(table.db);
        return false;
    }
    // No busy handler: a lock held elsewhere is refused at once.
    sqlite3_busy_timeout(table.db, 0);
    {
        Statement query(table.db, "SELECT name, width FROM fields ORDER BY position");
        if (!query.valid()) {
            sqlite3_close(table.db);
            return false;
        }
        while (query.step() == SQLITE_ROW)
            table.fields.push_back({query.text(0), sqlite3_column_int(query.get(), 1)});
    }
    moveToFirst(table);
    openTables()[fold(alias)] = table;
    return true;
}

void closeTable(std::string_view alias)
{
    auto& tables = openTables();
    const auto it = tables.find(fold(alias));
    if (it == tables.end())
        return;
    closeDatabase(it->second);
    tables.erase(it);
}

void closeAll()
{
    for (auto& [alias, table] : openTables())
        closeDatabase(table);
    openTables().clear();
}

bool isOpen(std::string_view alias)
{
    return find(alias) != nullptr;
}

bool appendRecord(std::string_view alias, const std::vector<std::pair<std::string, std::string>>& values)
{
    Table* table = find(alias);
    if (!table)
        return false;
    std::string names = "deleted";
    std::string marks = "0";
    for (const auto& [name, value] : values) {
        if (!fieldDefinition(*table, name))
            return false;
        names += ", " + column(name);
        marks += ", ?";
    }
    Statement insert(table->db, "INSERT INTO records(" + names + ") VALUES(" + marks + ")");
    for (std::size_t i = 0; i < values.size(); ++i)
        insert.bindText(static_cast<int>(i + 1), values[i].second);
    if (insert.step() != SQLITE_DONE)
        return false;
    table->current = sqlite3_last_insert_rowid(table->db);
    return true;
}

bool deleteRecord(std::string_view alias)
{
    Table* table = find(alias);
    if (!table || !table->current)
        return false;
    Statement update(table->db, "UPDATE records SET deleted = 1 WHERE rowid = ?");
    update.bindInt(1, *table->current);
    return update.step() == SQLITE_DONE;
}

bool lockTable(std::string_view alias)
{
    Table* table = find(alias);
    if (!table)
        return false;
    if (table->locked)
        return true;
    // An exclusive transaction keeps every other connection out of the file until it ends.
    table->locked = exec(table->db, "BEGIN EXCLUSIVE");
    return table->locked;
}

bool isLocked(std::string_view alias)
{
    const Table* table = find(alias);
    return table && table->locked;
}

void unlockAll()
{
    for (auto& [alias, table] : openTables()) {
        if (!table.locked)
            continue;
        if (!exec(table.db, "COMMIT"))
            exec(table.db, "ROLLBACK");
        table.locked = false;
    }
}

bool goBottom(std::string_view alias)
{
    Table* table = find(alias);
    if (!table)
        return false;
    Statement query(table->db, "SELECT rowid FROM records" + visibility() + " ORDER BY rowid DESC LIMIT 1");
    const int rc = query.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    table->current.reset();
    if (rc == SQLITE_ROW)
        table->current = sqlite3_column_int64(query.get(), 0);
    return true;
}

bool atEnd(std::string_view alias)
{
    const Table* table = find(alias);
    return !table || !table->current;
}

std::string field(std::string_view alias, std::string_view name)
{
    const Table* table = find(alias);
    if (!table)
        return {};
    const FieldDefinition* field = fieldDefinition(*table, name);
    if (!field)
        return {};
    const std::string blanks(static_cast<std::size_t>(field->width), ' ');
    if (!table->current)
        return blanks;
    Statement query(table->db, "SELECT " + column(field->name) + " FROM records WHERE rowid = ?");
    query.bindInt(1, *table->current);
    return query.step() == SQLITE_ROW ? query.text(0) : blanks;
}

void setDeletedHidden(bool hidden)
{
    hideDeleted() = hidden;
}

bool deletedHidden()
{
    return hideDeleted();
}

} // namespace curvix::tables
