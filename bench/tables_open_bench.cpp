#include "platform/tables/tables.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <string>

namespace
{

// Tables of a given number of records, made once each in a folder of their own under the system's
// temporary folder and removed with it when the program ends. The records are written in one
// transaction straight into the layer's layout: added one by one, each with its own synced commit,
// a million would take hours.
class TableFiles
{
  public:
    TableFiles()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "curvix-bench-tables-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
    }
    ~TableFiles()
    {
        if (folder_.empty())
            return;
        curvix::tables::closeAll();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    TableFiles(const TableFiles&) = delete;
    TableFiles& operator=(const TableFiles&) = delete;

    /// The file of a table of `records` records, "" when it could not be made.
    const std::string& table(std::int64_t records)
    {
        const auto found = files_.find(records);
        if (found != files_.end())
            return found->second;
        std::string& file = files_[records];
        const std::string name = (folder_ / ("t" + std::to_string(records))).string();
        if (!folder_.empty() && curvix::tables::createTable(name, {{"ID_", 7}, {"NAME", 40}}) &&
            fill(name, records))
            file = name;
        return file;
    }

  private:
    static bool fill(const std::string& name, std::int64_t records)
    {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        const std::string insert =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(records) +
            ") INSERT INTO records(deleted, \"f_id_\", \"f_name\") "
            "SELECT 0, printf('%07d', i), printf('record number %07d of the bench', i) FROM n";
        ok = ok && sqlite3_exec(db, ("BEGIN; " + insert + "; COMMIT").c_str(), nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    std::filesystem::path folder_;
    std::map<std::int64_t, std::string> files_;
};

TableFiles& tableFiles()
{
    static TableFiles files;
    return files;
}

// Opening a table and closing it again, the file in the page cache: the time must not grow with
// the records the table holds.
void openTable(benchmark::State& state)
{
    const std::string& file = tableFiles().table(state.range(0));
    if (file.empty()) {
        state.SkipWithError("the table could not be made");
        return;
    }
    for (auto _ : state) {
        if (!curvix::tables::openTable(file, "t")) {
            state.SkipWithError("the table was not opened");
            return;
        }
        curvix::tables::closeTable("t");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(openTable)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
