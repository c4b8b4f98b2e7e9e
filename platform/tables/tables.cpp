#include "platform/tables/tables.h"

#include "platform/os/names.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace curvix::tables
{

namespace
{

bool allowedName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Field names are checked by allowedName, so the quotes only keep SQL's own words usable. Every
// connection refuses double-quoted names that match no column (openDatabase), which SQLite would
// otherwise read as texts: a missing column would give its own name as every record's value.
std::string column(const std::string& name)
{
    return "\"f_" + os::foldName(name) + "\"";
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// A file descriptor of this program's own, closed when it goes.
class Descriptor
{
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

// A statement whose first error, in preparing it or in binding a value, is what stepping it gives:
// a value SQLite could not take in fails the statement, which would otherwise run without it.
class Statement
{
  public:
    Statement(sqlite3* db, const std::string& sql)
    {
        status_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr);
        if (!statement_ && status_ == SQLITE_OK)
            status_ = SQLITE_ERROR; // SQL of no statement at all
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    int step() { return status_ == SQLITE_OK ? sqlite3_step(statement_) : status_; }
    void bindText(int index, const std::string& text)
    {
        // SQLite takes a length of 64 bits here; past its own limit it refuses the text.
        rememberFirst(
            sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    void bindInt(int index, sqlite3_int64 value)
    {
        rememberFirst(sqlite3_bind_int64(statement_, index, value));
    }
    std::string text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

  private:
    void rememberFirst(int rc)
    {
        if (status_ == SQLITE_OK)
            status_ = rc;
    }

    sqlite3_stmt* statement_ = nullptr;
    int status_ = SQLITE_OK;
};

// Move-only: it owns its connection and its lock, which go with it.
struct Table {
    Database db;
    std::string file; // the name it was opened by, its folders' links resolved
    dev_t device = 0; // the file's identity when it was opened
    ino_t inode = 0;
    std::string lockPath;
    std::vector<FieldDefinition> fields;
    std::string columns;                  // every column of a record, as a query lists them
    std::optional<sqlite3_int64> current; // empty: past the end
    Descriptor lock;                      // the lock file, open only while this holder has the lock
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
    const auto it = tables.find(os::foldName(alias));
    return it == tables.end() ? nullptr : &it->second;
}

bool exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Called while another connection holds SQLite's lock of the file. The layer's connections hold it
// for one statement, so that is another's write being committed (or another program's
// transaction): a read or a write waits for it to end, however long that takes. Which writer may
// go ahead is the table lock's to decide, asked for without waiting; a time limit here would
// refuse writes that no holder's lock stands against.
int waitForOtherWrite(void*, int count)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 1 : 10));
    return 1;
}

// Opens the file as an existing database, following no link; read-only where this user may not
// write it. Empty on failure.
Database openDatabase(const std::string& file)
{
    sqlite3* opened = nullptr;
    // SQLite opens a file it may not write for reading instead. It hands out a connection to be
    // closed even when opening fails.
    const int rc =
        sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Database db(opened);
    if (rc != SQLITE_OK || sqlite3_busy_handler(db.get(), waitForOtherWrite, nullptr) != SQLITE_OK ||
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK ||
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) != SQLITE_OK ||
        !exec(db.get(), "PRAGMA synchronous=FULL"))
        return {};
    return db;
}

void unlock(Table& table)
{
    // Closing the only descriptor of the lock file gives the lock up, as the system does for a
    // holder that ends.
    table.lock.reset();
}

// The file name SQLite is given: always absolute, so that no text of the caller's is read as one
// of its special names (":memory:", "" for a temporary database) or as a "file:" URI, and with the
// links of its folders resolved, as SQLite refuses a link anywhere in a name it may not follow:
// only the table's own name must not be a link. Nothing for the empty path, which names no file.
std::optional<std::string> fileName(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error || !absolute.has_filename())
        return std::nullopt;
    const std::filesystem::path folder = std::filesystem::canonical(absolute.parent_path(), error);
    return error ? absolute.string() : (folder / absolute.filename()).string();
}

// What the want of a permission comes to: this user cannot write the table where it lies.
Outcome refusalFor(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? Outcome::ReadOnly : Outcome::Failed;
}

// Opens the lock file without following a link; read-only where this user may not write it, as a
// lock needs no more. None when it cannot be had or is no regular file, with the reason in
// `refusal`.
Descriptor openLockFile(const std::string& lockPath, Outcome& refusal)
{
    Descriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    const int creation = errno;
    if (!fd)
        fd = Descriptor(::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        // A lock file that is missing is one the folder would not take.
        refusal = refusalFor(errno == ENOENT ? creation : errno);
        return {};
    }
    struct stat st {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        refusal = Outcome::Failed;
        return {};
    }
    return fd;
}

// Whether the name the table was opened by still names its file, and is that file's only name.
// The lock file is found beside the name: by a second name, or by a name the file was moved to,
// a holder would meet a lock file of its own and be granted the table beside this one.
bool soleName(const Table& table)
{
    struct stat st {
    };
    return ::lstat(table.file.c_str(), &st) == 0 && st.st_dev == table.device && st.st_ino == table.inode &&
           st.st_nlink == 1;
}

// Lets a write through when this holder has the lock, or while no other holder has it: a shared
// lock held for the write keeps others from being granted the table half way. Either way only
// while the table keeps its one name.
class WriteAdmission
{
  public:
    explicit WriteAdmission(const Table& table)
    {
        if (sqlite3_db_readonly(table.db.get(), "main") == 1) {
            outcome_ = Outcome::ReadOnly;
        } else if (!soleName(table)) {
            outcome_ = Outcome::OtherNames;
        } else if (table.lock) {
            outcome_ = Outcome::Done;
        } else {
            shared_ = openLockFile(table.lockPath, outcome_);
            if (shared_)
                outcome_ = ::flock(shared_.get(), LOCK_SH | LOCK_NB) == 0 ? Outcome::Done
                           : errno == EWOULDBLOCK                         ? Outcome::Locked
                                                                          : Outcome::Failed;
        }
    }
    /// Done when the write may go ahead, else why not.
    Outcome outcome() const { return outcome_; }

  private:
    Descriptor shared_;
    Outcome outcome_ = Outcome::Failed;
};

// What a write that SQLite did not commit comes to. Refused for want of a permission where the
// table lies, as when the folder will not take the journal of a file that could be written, or
// else failed.
Outcome failedWrite(sqlite3* db, int rc)
{
    if ((rc & 0xFF) == SQLITE_READONLY)
        return Outcome::ReadOnly;
    return (rc & 0xFF) == SQLITE_CANTOPEN ? refusalFor(sqlite3_system_errno(db)) : Outcome::Failed;
}

const FieldDefinition* fieldDefinition(const Table& table, std::string_view name)
{
    const std::string folded = os::foldName(name);
    for (const FieldDefinition& f : table.fields)
        if (os::foldName(f.name) == folded)
            return &f;
    return nullptr;
}

std::string visibility()
{
    return hideDeleted() ? " WHERE deleted = 0" : "";
}

// Moves to the first or last record, reading it whole; false, the position unchanged, when the
// table cannot be read.
bool moveToEnd(Table& table, bool last)
{
    Statement query(table.db.get(), "SELECT rowid, " + table.columns + " FROM records" + visibility() +
                                        " ORDER BY rowid" + (last ? " DESC" : "") + " LIMIT 1");
    const int rc = query.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    table.current.reset();
    if (rc == SQLITE_ROW)
        table.current = sqlite3_column_int64(query.get(), 0);
    return true;
}

bool allowedFields(const std::vector<FieldDefinition>& fields)
{
    std::set<std::string> names;
    return std::all_of(fields.begin(), fields.end(), [&](const FieldDefinition& f) {
        return allowedName(f.name) && f.width >= 1 && f.width <= kMaxFieldWidth &&
               names.insert(os::foldName(f.name)).second;
    });
}

std::string columnList(const std::vector<FieldDefinition>& fields)
{
    std::string columns = "deleted";
    for (const FieldDefinition& f : fields)
        columns += ", " + column(f.name);
    return columns;
}

// The field definitions as stored, when every one is what createTable accepts and the records
// have a column for each.
std::optional<std::vector<FieldDefinition>> readFields(sqlite3* db)
{
    Statement query(db, "SELECT name, width FROM fields ORDER BY position");
    if (!query.valid())
        return std::nullopt;
    std::vector<FieldDefinition> fields;
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(query.get(), 0) != SQLITE_TEXT ||
            sqlite3_column_type(query.get(), 1) != SQLITE_INTEGER)
            return std::nullopt;
        const sqlite3_int64 width = sqlite3_column_int64(query.get(), 1);
        if (width < 1 || width > kMaxFieldWidth)
            return std::nullopt;
        fields.push_back({query.text(0), static_cast<int>(width)});
    }
    if (rc != SQLITE_DONE || !allowedFields(fields))
        return std::nullopt;
    if (!Statement(db, "SELECT " + columnList(fields) + " FROM records LIMIT 0").valid())
        return std::nullopt;
    return fields;
}

} // namespace

bool createTable(const std::string& path, const std::vector<FieldDefinition>& fields)
{
    const std::optional<std::string> file = fileName(path);
    if (!file || !allowedFields(fields))
        return false;
    std::string columns;
    for (const FieldDefinition& f : fields)
        columns += ", " + column(f.name) + " TEXT NOT NULL DEFAULT ''";
    // Made here, in one step that fails on any name already there (a link too, dangling or not),
    // so that SQLite only ever opens the empty file this call made.
    if (!Descriptor(::open(file->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)))
        return false;
    bool ok = false;
    if (const Database db = openDatabase(*file)) {
        // SQLite's rollback journal, not its write-ahead log: that needs side files beside the
        // table even to read it, which a folder that this user may not write (a read-only medium,
        // a shared folder) cannot take.
        ok = exec(db.get(), "BEGIN") &&
             exec(db.get(), "CREATE TABLE fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, width "
                            "INTEGER NOT NULL)") &&
             exec(db.get(), "CREATE TABLE records(deleted INTEGER NOT NULL DEFAULT 0" + columns + ")");
        for (std::size_t i = 0; ok && i < fields.size(); ++i) {
            Statement insert(db.get(), "INSERT INTO fields(position, name, width) VALUES(?, ?, ?)");
            insert.bindInt(1, static_cast<sqlite3_int64>(i + 1));
            insert.bindText(2, fields[i].name);
            insert.bindInt(3, fields[i].width);
            ok = insert.step() == SQLITE_DONE;
        }
        ok = ok && exec(db.get(), "COMMIT");
    } // closed before a file it could not make is taken away
    if (!ok) {
        std::error_code error;
        std::filesystem::remove(*file, error);
        std::filesystem::remove(*file + "-journal", error);
    }
    return ok;
}

bool openTable(const std::string& path, std::string_view alias)
{
    closeTable(alias);
    const std::optional<std::string> file = fileName(path);
    struct stat st {
    };
    if (!file || ::lstat(file->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    Table table;
    table.file = *file;
    table.device = st.st_dev;
    table.inode = st.st_ino;
    // Beside the table, whose name has its folders' links resolved: every way of reaching the
    // folder meets the same lock.
    table.lockPath = *file + "-lock";
    table.db = openDatabase(*file);
    if (!table.db)
        return false;
    std::optional<std::vector<FieldDefinition>> fields = readFields(table.db.get());
    if (!fields)
        return false;
    table.fields = std::move(*fields);
    table.columns = columnList(table.fields);
    // Both ends, read whole, in a time that does not grow with the table: a write cut short leaves
    // its damage at the end, and what lies between is checked when it is read.
    if (!moveToEnd(table, true) || !moveToEnd(table, false))
        return false;
    openTables()[os::foldName(alias)] = std::move(table);
    return true;
}

void closeTable(std::string_view alias)
{
    auto& tables = openTables();
    const auto it = tables.find(os::foldName(alias));
    if (it != tables.end())
        tables.erase(it);
}

void closeAll()
{
    openTables().clear();
}

bool isOpen(std::string_view alias)
{
    return find(alias) != nullptr;
}

Outcome appendRecord(std::string_view alias, const std::vector<std::pair<std::string, std::string>>& values)
{
    Table* table = find(alias);
    if (!table)
        return Outcome::Failed;
    std::string names = "deleted";
    std::string marks = "0";
    for (const auto& [name, value] : values) {
        if (!fieldDefinition(*table, name))
            return Outcome::Failed;
        names += ", " + column(name);
        marks += ", ?";
    }
    const WriteAdmission admission(*table);
    if (admission.outcome() != Outcome::Done)
        return admission.outcome();
    Statement insert(table->db.get(), "INSERT INTO records(" + names + ") VALUES(" + marks + ")");
    for (std::size_t i = 0; i < values.size(); ++i)
        insert.bindText(static_cast<int>(i + 1), values[i].second);
    const int rc = insert.step();
    if (rc != SQLITE_DONE)
        return failedWrite(table->db.get(), rc);
    table->current = sqlite3_last_insert_rowid(table->db.get());
    return Outcome::Done;
}

Outcome deleteRecord(std::string_view alias)
{
    Table* table = find(alias);
    if (!table || !table->current)
        return Outcome::Failed;
    const WriteAdmission admission(*table);
    if (admission.outcome() != Outcome::Done)
        return admission.outcome();
    Statement update(table->db.get(), "UPDATE records SET deleted = 1 WHERE rowid = ?");
    update.bindInt(1, *table->current);
    const int rc = update.step();
    return rc == SQLITE_DONE ? Outcome::Done : failedWrite(table->db.get(), rc);
}

Outcome lockTable(std::string_view alias)
{
    Table* table = find(alias);
    if (!table)
        return Outcome::Failed;
    if (table->lock)
        return Outcome::Done;
    if (!soleName(*table))
        return Outcome::OtherNames;
    // An exclusive lock of the lock file's own open description: another process, or another
    // opening of the same table here, is refused, and the system frees it when this process ends.
    Outcome refusal = Outcome::Failed;
    Descriptor fd = openLockFile(table->lockPath, refusal);
    if (!fd)
        return refusal;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Outcome::Locked : Outcome::Failed;
    table->lock = std::move(fd);
    return Outcome::Done;
}

bool isLocked(std::string_view alias)
{
    const Table* table = find(alias);
    return table && table->lock;
}

void unlockAll()
{
    for (auto& [alias, table] : openTables())
        unlock(table);
}

bool goBottom(std::string_view alias)
{
    Table* table = find(alias);
    return table && moveToEnd(*table, true);
}

bool atEnd(std::string_view alias)
{
    const Table* table = find(alias);
    return !table || !table->current;
}

std::optional<std::string> field(std::string_view alias, std::string_view name)
{
    const Table* table = find(alias);
    if (!table)
        return std::nullopt;
    const FieldDefinition* field = fieldDefinition(*table, name);
    if (!field)
        return std::nullopt;
    if (!table->current)
        return std::string(static_cast<std::size_t>(field->width), ' ');
    // Records are never taken out of the file (deleting marks them), so a current record that
    // cannot be read is damage.
    Statement query(table->db.get(), "SELECT " + column(field->name) + " FROM records WHERE rowid = ?");
    query.bindInt(1, *table->current);
    if (query.step() != SQLITE_ROW)
        return std::nullopt;
    return query.text(0);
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
