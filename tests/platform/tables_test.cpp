#include "platform/tables/tables.h"
#include "tests/platform/tablefixture.h"
#include "tests/support/child.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace curvix
{
namespace
{

using tables::Outcome;

// Opens the table file argv[1], locks it, adds one record and reports it; then ends the way argv[2]
// asks: "return" from its main with the lock and the table still open, "wait" until it is killed.
CURVIX_CHILD(addUnderLock)
{
    if (argc < 3 || !tables::openTable(argv[1], "mine") || tables::lockTable("mine") != Outcome::Done ||
        tables::appendRecord("mine", {{"ID_", "017"}, {"NAME", "kept"}}) != Outcome::Done)
        return 2;
    std::cout << "added" << std::endl;
    if (std::string(argv[2]) == "return")
        return 0;
    std::string line;
    std::getline(std::cin, line);
    return 3;
}

class TableLayer : public test::TableFiles
{
  protected:
    // The NAME of every record of the table file, in the order of the texts.
    static std::vector<std::string> sortedNames(const std::string& file)
    {
        std::vector<std::string> names = query(file, "SELECT \"f_name\" FROM records");
        std::sort(names.begin(), names.end());
        return names;
    }
};

// How a run of writes came out, as one line: each outcome met and how often, "Done 300".
std::string tally(const std::map<Outcome, int>& outcomes)
{
    std::ostringstream line;
    for (const auto& [outcome, count] : outcomes) {
        if (line.tellp() > 0)
            line << ' ';
        tables::PrintTo(outcome, &line);
        line << ' ' << count;
    }
    return line.str();
}

// Adds `count` records named `name` and a number, from `first` on; how they came out.
std::string appendNamed(const std::string& name, int first, int count)
{
    std::map<Outcome, int> outcomes;
    for (int i = first; i < first + count; ++i)
        ++outcomes[tables::appendRecord("t", {{"NAME", name + "-" + std::to_string(i)}})];
    return tally(outcomes);
}

// The names "<name>-<first>" to "<name>-<last>".
std::vector<std::string> namesFrom(const std::string& name, int first, int last)
{
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(name + "-" + std::to_string(i));
    return names;
}

// ---- what a write that comes to nothing says -------------------------------------------------

TEST_F(TableLayer, AWriteThatComesToNothingSaysWhy)
{
    const std::string file = path("t");
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}}));
    ASSERT_TRUE(tables::openTable(file, "t"));
    EXPECT_EQ(tables::appendRecord("nowhere", {{"ID_", "001"}}), Outcome::Failed) << "a table not open";
    EXPECT_EQ(tables::appendRecord("t", {{"PRICE", "1"}}), Outcome::Failed) << "a field the table lacks";
    EXPECT_EQ(tables::deleteRecord("t"), Outcome::Failed) << "no current record";
    EXPECT_EQ(tables::lockTable("nowhere"), Outcome::Failed) << "a table not open";
    ASSERT_TRUE(tables::openTable(file, "holder"));
    ASSERT_EQ(tables::lockTable("holder"), Outcome::Done);
    EXPECT_EQ(tables::appendRecord("t", {{"ID_", "001"}}), Outcome::Locked);
    EXPECT_EQ(tables::lockTable("t"), Outcome::Locked);
    EXPECT_EQ(query(file, "SELECT count(*) FROM records"), std::vector<std::string>{"0"});
}

// A value that SQLite cannot take in, here for want of memory, fails the write. The file was
// changed by another program so that its column of NAME takes a record without a value: nothing
// but the layer would stop the record from being added without its NAME.
TEST_F(TableLayer, AValueThatCannotBeTakenInFailsTheWriteAndAddsNothing)
{
    const std::string file = path("t");
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}, {"NAME", 20}}));
    rewrite(file,
            "ALTER TABLE records DROP COLUMN \"f_name\"; ALTER TABLE records ADD COLUMN \"f_name\" TEXT");
    ASSERT_TRUE(tables::openTable(file, "t"));
    const std::string name(1 << 20, 'n');
    ASSERT_GT(sqlite3_memory_used(), 0) << "SQLite counts its memory, so that a limit holds";
    // Room for the statement and the write of a small record, not for a copy of the name.
    const sqlite3_int64 before = sqlite3_hard_heap_limit64(sqlite3_memory_used() + (256 << 10));
    const Outcome outcome = tables::appendRecord("t", {{"ID_", "001"}, {"NAME", name}});
    sqlite3_hard_heap_limit64(before);
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(query(file, "SELECT count(*) FROM records"), std::vector<std::string>{"0"});
    EXPECT_TRUE(tables::atEnd("t")) << "no record became the current one";

    ASSERT_EQ(tables::appendRecord("t", {{"ID_", "001"}, {"NAME", name}}), Outcome::Done);
    EXPECT_EQ(tables::field("t", "NAME"), name);
}

// ---- writes that meet another writer's commit -------------------------------------------------

// Holds SQLite's own write lock of the table file argv[1] for argv[2] milliseconds in an open
// transaction that adds the record "slow", as a commit on a slow disk would; says "holding" once
// it has the lock.
CURVIX_CHILD(slowCommit)
{
    sqlite3* db = nullptr;
    if (argc < 3 || sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db, 60000) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO records(\"f_name\") VALUES('slow')", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return 2;
    std::cout << "holding" << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return committed ? 0 : 3;
}

// Opens the table file argv[1] and adds argv[3] records named argv[2] and a number, asking for no
// lock; reports how they came out.
CURVIX_CHILD(appendMany)
{
    if (argc < 4 || !tables::openTable(argv[1], "t"))
        return 2;
    std::cout << appendNamed(argv[2], 1, std::atoi(argv[3])) << std::endl;
    return 0;
}

TEST_F(TableLayer, WritesWithNoLockTakenWaitForACommitThatTakesLongAndAllStay)
{
    constexpr int kWriters = 4;
    constexpr int kRecords = 300;
    const std::string file = path("t");
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}, {"NAME", 20}}));
    // Longer than any fixed wait the writers might give up after.
    startChild("slowCommit", {QString::fromStdString(file), QStringLiteral("3000")});
    awaitLine("holding");

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 1; w <= kWriters; ++w) {
        writers.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(test::startChild(
            *writers.back(), "appendMany",
            {QString::fromStdString(file), QStringLiteral("w%1").arg(w), QString::number(kRecords)}));
    }
    for (int w = 1; w <= kWriters; ++w) {
        QProcess& writer = *writers[static_cast<std::size_t>(w - 1)];
        EXPECT_EQ(nextLine(writer, 120000), "Done " + std::to_string(kRecords)) << "writer " << w;
        ASSERT_TRUE(writer.waitForFinished(10000));
        EXPECT_EQ(writer.exitCode(), 0);
    }
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0) << "the slow commit went through";

    std::vector<std::string> expected{"slow"};
    for (int w = 1; w <= kWriters; ++w)
        for (const std::string& name : namesFrom("w" + std::to_string(w), 1, kRecords))
            expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedNames(file), expected) << "every record written is there, once";
}

// ---- a table file with a second name ---------------------------------------------------------

// Opens the table file argv[1], asks for its lock and reports the outcome; then for each line on
// its input adds argv[3] records named argv[2] and a number, counting on, and reports how they
// came out; ends with its input.
CURVIX_CHILD(lockThenAppend)
{
    if (argc < 4 || !tables::openTable(argv[1], "t"))
        return 2;
    std::cout << "lock ";
    tables::PrintTo(tables::lockTable("t"), &std::cout);
    std::cout << std::endl;
    const int count = std::atoi(argv[3]);
    std::string line;
    for (int first = 1; std::getline(std::cin, line); first += count)
        std::cout << appendNamed(argv[2], first, count) << std::endl;
    return 0;
}

TEST_F(TableLayer, AFileWithASecondNameIsNeitherLockedNorWrittenWhileItHasOne)
{
    const std::string first = path("a.db");
    const std::string second = path("b.db");
    ASSERT_TRUE(tables::createTable(first, {{"ID_", 3}, {"NAME", 20}}));
    const auto args = [](const std::string& file, const char* name) {
        return QStringList{QString::fromStdString(file), QString::fromLatin1(name), QStringLiteral("300")};
    };
    startChild("lockThenAppend", args(first, "a"));
    awaitLine("lock Done");
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    QProcess other;
    ASSERT_TRUE(test::startChild(other, "lockThenAppend", args(second, "b")));
    EXPECT_EQ(nextLine(other), "lock OtherNames") << "the table opens by its second name, for reading";

    // Both write at once: the lock beside one name would not keep out a holder by the other.
    child.write("go\n");
    other.write("go\n");
    EXPECT_EQ(nextLine(child, 120000), "OtherNames 300");
    EXPECT_EQ(nextLine(other, 120000), "OtherNames 300");

    // With one name again the file is the holder's; the name that went names nothing.
    ASSERT_EQ(::unlink(second.c_str()), 0);
    child.write("go\n");
    other.write("go\n");
    EXPECT_EQ(nextLine(child, 120000), "Done 300");
    EXPECT_EQ(nextLine(other, 120000), "OtherNames 300");
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(sortedNames(first), [] {
        std::vector<std::string> names = namesFrom("a", 301, 600);
        std::sort(names.begin(), names.end());
        return names;
    }()) << "what was written is there, nothing else";
}

// ---- a table where this user may not write ---------------------------------------------------

// What a user meets at a table of one record ("017", "kept") that it may only read: it opens and
// reads, and each write is refused as read-only. 0 when so, else the step that went otherwise
// (10 or 20 and the outcome for the writes).
int visitReadOnly(const std::string& file)
{
    if (!tables::openTable(file, "t"))
        return 1;
    if (tables::field("t", "ID_") != "017")
        return 2;
    if (!tables::goBottom("t") || tables::field("t", "NAME") != "kept")
        return 3;
    if (const Outcome added = tables::appendRecord("t", {{"ID_", "018"}}); added != Outcome::ReadOnly)
        return 10 + static_cast<int>(added);
    if (const Outcome deleted = tables::deleteRecord("t"); deleted != Outcome::ReadOnly)
        return 20 + static_cast<int>(deleted);
    tables::closeAll();
    return 0;
}

struct ReadOnlyPlace {
    const char* what;
    mode_t fileMode;
    bool fileSystem; ///< a read-only mount, visited by root; else a folder of root's, by another user
};

void PrintTo(const ReadOnlyPlace& p, std::ostream* os)
{
    *os << p.what;
}

class ReadOnlyPlaces : public TableLayer, public ::testing::WithParamInterface<ReadOnlyPlace>
{
  protected:
    void TearDown() override
    {
        TableLayer::TearDown();
        if (mounted)
            ::umount2(place().c_str(), MNT_DETACH);
    }
    std::string place() const { return path("place"); }
    bool mounted = false;
};

TEST_P(ReadOnlyPlaces, ATableClosedCleanlyThereOpensForReadingAndRefusesWrites)
{
    constexpr uid_t kReader = 43210;
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user and a mount need root";
    const ReadOnlyPlace& p = GetParam();
    ASSERT_TRUE(test::openToOthers(folder));
    ASSERT_EQ(::mkdir(place().c_str(), 0755), 0);
    if (p.fileSystem) {
        ASSERT_EQ(::mount("tmpfs", place().c_str(), "tmpfs", 0, "size=1m"), 0);
        mounted = true;
    }
    const std::string file = place() + "/ledger";
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}, {"NAME", 20}}));
    ASSERT_TRUE(tables::openTable(file, "t"));
    ASSERT_EQ(tables::appendRecord("t", {{"ID_", "017"}, {"NAME", "kept"}}), Outcome::Done);
    tables::closeAll();
    ASSERT_EQ(::chmod(file.c_str(), p.fileMode), 0);
    if (p.fileSystem)
        ASSERT_EQ(::mount(nullptr, place().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    else
        ASSERT_EQ(::chmod(place().c_str(), 0555), 0);

    EXPECT_EQ(p.fileSystem ? visitReadOnly(file) : test::runAs(kReader, [&] { return visitReadOnly(file); }),
              0);
    EXPECT_EQ(query(file, "SELECT \"f_id_\" || deleted FROM records"), std::vector<std::string>{"0170"})
        << "nothing changed";
    EXPECT_EQ(test::namesIn(place()), (std::set<std::string>{"ledger", "ledger-lock"}));
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReadOnlyPlaces,
    ::testing::Values(ReadOnlyPlace{"a folder of another user's, the table theirs too", 0644, false},
                      ReadOnlyPlace{"a folder of another user's, the table open to all", 0666, false},
                      ReadOnlyPlace{"a file system mounted read-only", 0644, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- what is added under a lock stays -----------------------------------------------------

struct HolderEnd {
    const char* what;
    const char* mode;
};

class RecordsUnderALock : public TableLayer, public ::testing::WithParamInterface<HolderEnd>
{
};

TEST_P(RecordsUnderALock, StayWhenTheHolderEndsAndItsLockIsFreed)
{
    const std::string file = path("t");
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}, {"NAME", 20}}));
    const bool killed = std::string(GetParam().mode) == "wait";
    startChild("addUnderLock", {QString::fromStdString(file), QString::fromLatin1(GetParam().mode)});
    awaitLine("added");

    if (killed) {
        // While the other process holds the lock, its record is already there to read, but the
        // table is neither granted nor written to here.
        ASSERT_TRUE(tables::openTable(file, "t"));
        ASSERT_TRUE(tables::goBottom("t"));
        EXPECT_EQ(tables::field("t", "ID_"), "017");
        EXPECT_EQ(tables::lockTable("t"), Outcome::Locked);
        EXPECT_EQ(tables::appendRecord("t", {{"ID_", "018"}}), Outcome::Locked);
        tables::closeTable("t");
        child.kill();
    }
    ASSERT_TRUE(child.waitForFinished(10000));
    if (!killed) {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }

    ASSERT_TRUE(tables::openTable(file, "t"));
    ASSERT_TRUE(tables::goBottom("t"));
    EXPECT_EQ(tables::field("t", "ID_"), "017") << GetParam().what;
    EXPECT_EQ(tables::field("t", "NAME"), "kept");
    EXPECT_EQ(tables::lockTable("t"), Outcome::Done) << "the system freed the lock of " << GetParam().what;
    EXPECT_EQ(tables::appendRecord("t", {{"ID_", "018"}}), Outcome::Done);
}

INSTANTIATE_TEST_SUITE_P(Holders, RecordsUnderALock,
                         ::testing::Values(HolderEnd{"a holder that returns from main", "return"},
                                           HolderEnd{"a holder killed with SIGKILL", "wait"}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST_F(TableLayer, ARecordAddedUnderALockIsSeenByAnotherOpeningBeforeTheLockIsGivenUp)
{
    const std::string file = path("t");
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}}));
    ASSERT_TRUE(tables::openTable(file, "writer"));
    ASSERT_TRUE(tables::openTable(file, "reader"));
    ASSERT_EQ(tables::lockTable("writer"), Outcome::Done);
    ASSERT_EQ(tables::appendRecord("writer", {{"ID_", "005"}}), Outcome::Done);
    ASSERT_TRUE(tables::goBottom("reader"));
    EXPECT_EQ(tables::field("reader", "ID_"), "005");
    EXPECT_EQ(tables::appendRecord("reader", {{"ID_", "006"}}), Outcome::Locked) << "only the holder writes";
    tables::unlockAll();
    EXPECT_EQ(tables::appendRecord("reader", {{"ID_", "006"}}), Outcome::Done);
}

// ---- what a file may claim of its fields --------------------------------------------------

TEST_F(TableLayer, CreatingAcceptsWidthsFromOneToTheWidest)
{
    struct Case {
        int width;
        bool accepted;
    };
    for (const Case c : {Case{1, true}, Case{tables::kMaxFieldWidth, true}, Case{0, false}, Case{-1, false},
                         Case{tables::kMaxFieldWidth + 1, false}, Case{2000000000, false}}) {
        const std::string file = path(("w" + std::to_string(c.width)).c_str());
        EXPECT_EQ(tables::createTable(file, {{"ID_", c.width}}), c.accepted) << c.width;
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(file)), c.accepted) << c.width;
    }
    EXPECT_FALSE(tables::createTable(path("twice"), {{"ID_", 3}, {"id_", 4}})) << "a name repeated";
}

struct PlantedFields {
    const char* what;
    const char* sql;
};

class PlantedFieldsTest : public TableLayer, public ::testing::WithParamInterface<PlantedFields>
{
};

TEST_P(PlantedFieldsTest, MakeTheTableDamagedAndOpeningFails)
{
    const std::string file = path("t");
    ASSERT_TRUE(tables::createTable(file, {{"ID_", 3}, {"NAME", 20}}));
    ASSERT_TRUE(tables::openTable(file, "t"));
    ASSERT_EQ(tables::appendRecord("t", {{"ID_", "001"}}), Outcome::Done);
    tables::closeAll();
    rewrite(file, GetParam().sql);
    EXPECT_FALSE(tables::openTable(file, "t")) << GetParam().what;
    EXPECT_FALSE(tables::isOpen("t"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlantedFieldsTest,
    ::testing::Values(
        PlantedFields{"width -1", "UPDATE fields SET width = -1 WHERE position = 1"},
        PlantedFields{"width 0", "UPDATE fields SET width = 0 WHERE position = 1"},
        PlantedFields{"one wider than the widest", "UPDATE fields SET width = 256 WHERE position = 2"},
        PlantedFields{"width 2,000,000,000", "UPDATE fields SET width = 2000000000 WHERE position = 2"},
        PlantedFields{"a width beyond 32 bits that wraps to 3",
                      "UPDATE fields SET width = 4294967299 WHERE position = 1"},
        PlantedFields{"a width as text", "UPDATE fields SET width = 'wide' WHERE position = 1"},
        PlantedFields{"a name that is not allowed", "UPDATE fields SET name = 'a b' WHERE position = 2"},
        PlantedFields{"a name twice", "UPDATE fields SET name = 'id_' WHERE position = 2"},
        PlantedFields{"records lacking the column of ID_", "ALTER TABLE records DROP COLUMN \"f_id_\""},
        PlantedFields{"no field definitions at all", "DROP TABLE fields"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- a table path is a file name ----------------------------------------------------------

// Runs in the test's folder, so that relative names land there.
class TablePaths : public TableLayer
{
  protected:
    void SetUp() override
    {
        TableLayer::SetUp();
        before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
    }
    void TearDown() override
    {
        TableLayer::TearDown();
        QDir::setCurrent(before);
    }
    // A table can be made, opened and read back under the name, and it is the file of that name.
    void expectFileNamed(const std::string& name)
    {
        ASSERT_TRUE(tables::createTable(name, {{"ID_", 3}})) << name;
        // Built by hand: Qt reads a name that begins with ":" as one of its resources.
        QFile file(folder.path() + QLatin1Char('/') + QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name << " is no file of the folder";
        EXPECT_TRUE(file.read(16).startsWith("SQLite format 3")) << name;
        ASSERT_TRUE(tables::openTable(name, "t")) << name;
        ASSERT_EQ(tables::appendRecord("t", {{"ID_", "042"}}), Outcome::Done);
        tables::closeAll();
        ASSERT_TRUE(tables::openTable(name, "t"));
        EXPECT_EQ(tables::field("t", "ID_"), "042") << name;
    }
    QString before;
};

TEST_F(TablePaths, TheLibrarysSpecialNamesAndUrisAreOrdinaryFileNames)
{
    for (const char* name : {":memory:", "file:x?mode=memory", "file:y"})
        expectFileNamed(name);
}

TEST_F(TablePaths, AUriNamingAnotherFileWritesNothingThere)
{
    const std::string elsewhere = path("elsewhere");
    EXPECT_FALSE(tables::createTable("file:" + elsewhere + "?mode=rwc", {{"ID_", 3}}));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(elsewhere)));
}

TEST_F(TablePaths, TheEmptyPathNamesNoTable)
{
    EXPECT_FALSE(tables::createTable("", {{"ID_", 3}}));
    EXPECT_FALSE(tables::openTable("", "t"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(TablePaths, ALinkIsNeitherFollowedToCreateNorToOpen)
{
    ASSERT_EQ(::symlink(path("target").c_str(), path("dangling").c_str()), 0);
    EXPECT_FALSE(tables::createTable(path("dangling"), {{"ID_", 3}}));
    EXPECT_FALSE(QFileInfo::exists(folder.file("target"))) << "created where the link points";
    EXPECT_TRUE(QFileInfo(folder.file("dangling")).isSymLink());

    ASSERT_TRUE(tables::createTable(path("real"), {{"ID_", 3}}));
    ASSERT_EQ(::symlink(path("real").c_str(), path("link").c_str()), 0);
    EXPECT_FALSE(tables::openTable(path("link"), "t"));
    EXPECT_FALSE(tables::createTable(path("real"), {{"ID_", 3}})) << "an existing file is kept";
    EXPECT_TRUE(tables::openTable(path("real"), "t"));
}

TEST_F(TablePaths, AFolderReachedThroughALinkHoldsTablesAsAnyOther)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("real"));
    ASSERT_EQ(::symlink(path("real").c_str(), path("via").c_str()), 0);
    ASSERT_TRUE(tables::createTable(path("via") + "/ledger", {{"ID_", 3}}));
    EXPECT_TRUE(QFileInfo::exists(folder.file("real/ledger")));
    ASSERT_TRUE(tables::openTable(path("via") + "/ledger", "t"));
    ASSERT_EQ(tables::appendRecord("t", {{"ID_", "007"}}), Outcome::Done);
    tables::closeAll();
    ASSERT_TRUE(tables::openTable(path("real") + "/ledger", "t"));
    EXPECT_EQ(tables::field("t", "ID_"), "007");
}

TEST_F(TablePaths, AFolderOrAFifoIsNoTable)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    for (const char* name : {"folder", "fifo"}) {
        EXPECT_FALSE(tables::createTable(path(name), {{"ID_", 3}})) << name;
        EXPECT_FALSE(tables::openTable(path(name), "t")) << name;
    }
}

} // namespace
} // namespace curvix
