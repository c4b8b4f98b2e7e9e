#pragma once
// The table layer: tables kept one per database file, opened under an alias (a name, case-blind),
// with records in the order they were added, named text fields, a mark for deleted records and a
// switch that hides them, and whole-table locks that another process really contends for.
// A lock is asked for once and granted or refused at once; it is held until every lock is released
// or its holder ends, however it ends (it is the system's lock of the file "<table>-lock" beside the
// table, which stays there). A lock decides who may write, never whether what was written
// is kept: every record is committed to the file when it is added. A write that meets another's
// commit waits for it to end. A table locked by one holder can still be opened and read by others,
// and so can a table that this user cannot write where it lies.
// A table path is a file name: never a link, never one of the database library's special names.
// Its file must keep that one name to be locked or written: a lock beside each of two names
// would let two holders in at once.
// Opening reads the table's field definitions and its first and last records, whatever it holds;
// every later read and write checks what the file gives, so damage is refused where it is met.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace curvix::tables
{

/// The widest field a table may have; a file that claims a wider one is damaged.
inline constexpr int kMaxFieldWidth = 255;

struct FieldDefinition {
    std::string name; ///< letters, digits and "_"; compared without regard to case
    int width = 10;   ///< the blanks a field shows past the last record, 1 to kMaxFieldWidth
};

/// A table that cannot be read as far as an operation needs.
class TableError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

/// \brief Creates a table file with the fields and no records; false when anything is at the path
/// (also a link, dangling or not), the path is empty, a field name is not allowed or repeated, a
/// width is outside 1 to kMaxFieldWidth, or the file cannot be written.
bool createTable(const std::string& path, const std::vector<FieldDefinition>& fields);

/// What became of a request to lock a table or to write to it.
enum class Outcome {
    Done,       ///< the lock is held, or the write is committed to the file
    Locked,     ///< refused, nothing written: another holder has the table locked
    OtherNames, ///< refused, nothing written: the table's file has a name besides the one it was
                ///< opened by, or that name names it no more
    ReadOnly,   ///< refused, nothing written: this user cannot write the table where it lies (a
                ///< read-only medium, a file or folder of another user's)
    Failed,     ///< nothing written: the table is not open, a field is unknown, there is no current
                ///< record, or the file refused the write (damaged, full, an error of the medium)
};

/// \brief Opens the table file under the alias (a table already open under it is closed first),
/// positioned on its first record; also a file this user may only read. False when the path is no
/// regular file (a link is not followed), or the file is not a sound table: field definitions that
/// createTable would refuse, records lacking a field's column, or a damaged page on the way to
/// them or to the first or last record.
bool openTable(const std::string& path, std::string_view alias);
/// \brief Closes the table open under the alias, giving up its lock.
void closeTable(std::string_view alias);
/// \brief Closes every open table.
void closeAll();
bool isOpen(std::string_view alias);

/// \brief Adds a record (fields by name; the others empty), which becomes the current one, and
/// commits it to the file: Done, or why nothing was added.
Outcome appendRecord(std::string_view alias, const std::vector<std::pair<std::string, std::string>>& values);
/// \brief Marks the current record deleted, committed at once; refused like appendRecord.
Outcome deleteRecord(std::string_view alias);

/// \brief Asks once for the lock of the whole table, without waiting: Done when this program holds
/// it (also when it held it already), else why not (Locked when another holder has the table).
Outcome lockTable(std::string_view alias);
bool isLocked(std::string_view alias);
/// \brief Releases every lock this program holds, on every open table.
void unlockAll();

/// \brief Moves to the last record (hidden deleted records skipped); past the end when none.
/// False, the position unchanged, when the table cannot be read.
bool goBottom(std::string_view alias);
/// \brief True when the table is past its last record (it has no current record).
bool atEnd(std::string_view alias);
/// \brief The text of the field of the current record; past the end, the field's width in blanks.
/// Nothing when the table is not open, lacks the field, or the record cannot be read.
std::optional<std::string> field(std::string_view alias, std::string_view name);

/// \brief The switch that hides deleted records from moves between records (off at first).
void setDeletedHidden(bool hidden);
bool deletedHidden();

} // namespace curvix::tables
