#pragma once
// The table layer: tables kept one per database file, opened under an alias (a name, case-blind),
// with records in the order they were added, named text fields, a mark for deleted records and a
// switch that hides them, and whole-table locks that another process really contends for.
// A lock is asked for once and granted or refused at once; it is held until every lock is released.
// A table locked by one holder can still be opened and read by others.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace curvix::tables
{

struct FieldDefinition {
    std::string name; ///< letters, digits and "_"; compared without regard to case
    int width = 10;   ///< the blanks a field shows past the last record
};

/// \brief Creates a table file with the fields and no records; false when the file exists, a field
/// name is not allowed, or the file cannot be written.
bool createTable(const std::string& path, const std::vector<FieldDefinition>& fields);

/// \brief Opens the table file under the alias (a table already open under it is closed first),
/// positioned on its first record; false when the file is not a table.
bool openTable(const std::string& path, std::string_view alias);
/// \brief Closes the table open under the alias, giving up its lock.
void closeTable(std::string_view alias);
/// \brief Closes every open table.
void closeAll();
bool isOpen(std::string_view alias);

/// \brief Adds a record (fields by name; the others empty), which becomes the current one.
bool appendRecord(std::string_view alias, const std::vector<std::pair<std::string, std::string>>& values);
/// \brief Marks the current record deleted.
bool deleteRecord(std::string_view alias);

/// \brief Asks once for the lock of the whole table, without waiting: true when this program holds
/// it (also when it held it already), false when another holder has the table.
bool lockTable(std::string_view alias);
bool isLocked(std::string_view alias);
/// \brief Releases every lock this program holds, on every open table.
void unlockAll();

/// \brief Moves to the last record (hidden deleted records skipped); past the end when none.
bool goBottom(std::string_view alias);
/// \brief True when the table is past its last record (it has no current record).
bool atEnd(std::string_view alias);
/// \brief The text of the field of the current record; past the end, the field's width in blanks;
/// "" for a field the table lacks.
std::string field(std::string_view alias, std::string_view name);

/// \brief The switch that hides deleted records from moves between records (off at first).
void setDeletedHidden(bool hidden);
bool deletedHidden();

} // namespace curvix::tables
