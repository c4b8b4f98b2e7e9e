/*
 * Tests the helpers of lib/miscfun: case conversion of Windows-1251 Russian text, masking of bytes
 * 0x1A and 0 in binary data, time-based identifiers, locking a list of tables with retries, the
 * number after a table's last identifier, and the volume queries. Parameterised suites pair each
 * input with its expected output. The lock tests start a child process of this binary that holds a
 * table lock until its input closes. The damage tests build an SQLite table file, close it, then
 * overwrite or cut its pages before opening it again.
 */
#include "formula/cp1251.h"
#include "lib/miscfun.h"
#include "platform/kit/boxes.h"
#include "platform/kit/errorhandler.h"
#include "platform/os/volume.h"
#include "platform/tables/tables.h"
#include "tests/platform/tablefixture.h"
#include "tests/support/child.h"
#include "tests/support/modal.h"
#include "tests/support/tempfolder.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <thread>

namespace curvix
{
namespace
{

// ---- case of Russian letters -------------------------------------------------------------

struct CaseCase {
    const char* text; // UTF-8 here, Windows-1251 for the functions
    const char* upper;
    const char* lower;
};

class RussianCaseTest : public ::testing::TestWithParam<CaseCase>
{
};

// Each case checks both directions on the same input; the ёж rows show that ё and Ё lie outside
// the converted range and stay as they are in both directions.
TEST_P(RussianCaseTest, ConvertsOnlyTheLettersOfTheCaseTable)
{
    const std::string text = utf8ToCp1251(GetParam().text);
    EXPECT_EQ(cp1251ToUtf8(UPPERR(text)), GetParam().upper);
    EXPECT_EQ(cp1251ToUtf8(LOWERR(text)), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RussianCaseTest,
    ::testing::Values(CaseCase{"", "", ""}, CaseCase{"ёж", "ёЖ", "ёж"}, CaseCase{"ЁЖ", "ЁЖ", "Ёж"},
                      CaseCase{"Latin abc XYZ 0123456789", "Latin abc XYZ 0123456789",
                               "Latin abc XYZ 0123456789"},
                      CaseCase{"йцукенгшщзхъфывапролджэячсмитьбю", "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ",
                               "йцукенгшщзхъфывапролджэячсмитьбю"},
                      CaseCase{"Привет, Мир! №5", "ПРИВЕТ, МИР! №5", "привет, мир! №5"}));

// Checks all 256 single bytes against the rule: only 0xE0..0xFF lose 0x20 when raised, only
// 0xC0..0xDF gain 0x20 when lowered, and every other byte comes back unchanged; at(0) throws,
// failing the test, if a result comes back empty.
TEST(RussianCase, EveryByteOutsideTheTableStaysAndTheLengthNeverChanges)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        // For example 0xE0 raises to 0xC0 and 0xC0 lowers to 0xE0, while 0xA8 and 0xB8 fall in
        // neither range.
        const int upper = b >= 0xE0 ? b - 0x20 : b;
        const int lower = (b >= 0xC0 && b <= 0xDF) ? b + 0x20 : b;
        EXPECT_EQ(static_cast<unsigned char>(UPPERR(one).at(0)), upper) << b;
        EXPECT_EQ(static_cast<unsigned char>(LOWERR(one).at(0)), lower) << b;
    }
}

// Lowering after raising restores text of small letters only; a capital outside the table, Ё here,
// survives both steps, so the mixed text comes back with only its table capitals lowered.
TEST(RussianCase, TheRoundTripRestoresSmallLettersOnly)
{
    const std::string small = utf8ToCp1251("съешь же ещё этих мягких булок");
    EXPECT_EQ(LOWERR(UPPERR(small)), small);
    const std::string mixed = utf8ToCp1251("Москва и Ёлки");
    EXPECT_EQ(cp1251ToUtf8(LOWERR(UPPERR(mixed))), "москва и Ёлки");
}

// ---- masking two bytes -------------------------------------------------------------------

using namespace std::string_literals;

// One row of the mask suite: the input, the two replacement texts and the expected result, with
// `what` naming the case in failure messages.
struct MaskCase {
    const char* what;
    std::string data, for26, for0, masked;
};

class MaskTest : public ::testing::TestWithParam<MaskCase>
{
};

// The order matters: byte 0x1A is replaced first and byte 0 second, so a byte 0 brought in by the
// first replacement is replaced too, as in the third case where 0x1A becomes "<", 0, ">" and then
// "<0>".
TEST_P(MaskTest, ReplacesByte26ThenByte0)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(MASKBINDATA(c.data, c.for26, c.for0), c.masked) << c.what;
}

// The s suffix makes std::string literals that keep their embedded zero bytes; the second case
// shows empty replacements deleting both bytes, so 0x1A x 0 0 y 0x1A becomes "xy".
INSTANTIATE_TEST_SUITE_P(Cases, MaskTest,
                         ::testing::Values(MaskCase{"both bytes",
                                                    "a\x1A"
                                                    "b\0c"s,
                                                    "{1A}", "{00}", "a{1A}b{00}c"},
                                           MaskCase{"no replacements remove both",
                                                    "\x1A"
                                                    "x\0\0y\x1A"s,
                                                    "", "", "xy"},
                                           MaskCase{"a byte 0 inside the first replacement is replaced too",
                                                    "\x1A"s, "<\0>"s, "0", "<0>"},
                                           MaskCase{"nothing to mask", "plain", "{1A}", "{00}", "plain"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Every byte value once, plus two more 0x1A and two more 0 bytes; the masked text must hold
// neither byte, and unmasking with the same two markers must give back the exact input.
TEST(Mask, TheRoundTripRestoresTheData)
{
    std::string data;
    for (int b = 0; b < 256; ++b)
        data += static_cast<char>(b);
    data += "\x1A\x1A\0\0"s;
    const std::string masked = MASKBINDATA(data, "~26~", "~00~");
    EXPECT_EQ(masked.find('\x1A'), std::string::npos);
    EXPECT_EQ(masked.find('\0'), std::string::npos);
    EXPECT_EQ(UNMASKBINDATA(masked, "~26~", "~00~"), data);
}

// An empty marker leaves its step out of unmasking. In the second call "aba" is matched from the
// left without overlap: "ababa" has one match at the start, which becomes 0x1A, and "ba" stays.
TEST(Mask, UnmaskingWithAnEmptyTextLeavesThatStepOut)
{
    EXPECT_EQ(UNMASKBINDATA("a{}b#", "", "#"), "a{}b\0"s);
    EXPECT_EQ(UNMASKBINDATA("ababa", "aba", ""), "\x1A"
                                                 "ba"s);
}

// ---- identifiers -------------------------------------------------------------------------

struct IdCase {
    const char* prefix;
    QDate date;
    QTime time;
    const char* id;
};

class CreateIdTest : public ::testing::TestWithParam<IdCase>
{
};

// The expected ids are the prefix, the last digit of the year, the day of the year in three digits
// and the tenths of a second since midnight in six digits; in the first row, day 5 at 62.35 s
// after midnight, that is 7, 005 and 62 * 10 + 3 = 000623.
TEST_P(CreateIdTest, PrefixYearDigitDayOfYearAndTenths)
{
    const IdCase& c = GetParam();
    EXPECT_EQ(CREATEID(c.prefix, QDateTime(c.date, c.time)), c.id);
}

// The rows cover an empty prefix, 99 ms that round down to 0 tenths, the last day of a leap year
// (day 366, 86399 * 10 + 9 = 863999 tenths) and a day past February (31 + 28 + 1 = 060).
INSTANTIATE_TEST_SUITE_P(
    Clock, CreateIdTest,
    ::testing::Values(IdCase{"AB", QDate(2027, 1, 5), QTime(0, 1, 2, 350), "AB7005000623"},
                      IdCase{"", QDate(2027, 1, 5), QTime(0, 1, 2, 350), "7005000623"},
                      IdCase{"", QDate(2020, 1, 1), QTime(0, 0, 0, 99), "0001000000"},
                      IdCase{"Z-", QDate(2024, 12, 31), QTime(23, 59, 59, 999), "Z-4366863999"},
                      IdCase{"", QDate(2031, 3, 1), QTime(12, 0, 0, 0), "1060432000"}));

// Without a time the id comes from the current clock, so only its form is checked: 10 digits, or
// 12 characters with a two-character prefix.
TEST(CreateId, TheCurrentTimeGivesTheFormat)
{
    const std::string id = CREATEID("");
    ASSERT_EQ(id.size(), 10u);
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(CREATEID("AB").size(), 12u);
}

// ---- table locks -------------------------------------------------------------------------

// Holds the lock of the table file argv[1] until its standard input ends.
CURVIX_CHILD(holdTableLock)
{
    // Exit code 2 tells the parent that the child could not open or lock the table; the lock
    // belongs to this process's own opening of the file.
    if (argc < 2 || !tables::openTable(argv[1], "held") || tables::lockTable("held") != tables::Outcome::Done)
        return 2;
    // The parent waits for this line, so its test goes on only once the lock is held; endl flushes
    // it into the pipe.
    std::cout << "locked" << std::endl;
    std::string line;
    // Blocks until the parent sends a line or closes the channel; returning then ends the process
    // and with it the lock.
    std::getline(std::cin, line);
    return 0;
}

// Adds to the table-file fixture a maker of two-field tables and the control of the lock-holding
// child process.
class TableFixture : public test::TableFiles
{
  protected:
    void openNew(const char* alias)
    {
        // ID_ is three characters wide, the width the IDONLAST cases of width 3 read.
        ASSERT_TRUE(tables::createTable(path(alias), {{"ID_", 3}, {"NAME", 20}}));
        ASSERT_TRUE(tables::openTable(path(alias), alias));
    }
    // A second process that holds the lock of the table file.
    void holdInAnotherProcess(const char* alias)
    {
        startChild("holdTableLock", {QString::fromStdString(path(alias))});
        // Returns only after the child printed "locked", that is once the other process holds the
        // lock.
        awaitLine("locked");
    }
    void endOtherProcess()
    {
        // Closing the child's input ends its getline, so it exits and frees the lock; the wait is
        // bounded at ten seconds.
        child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(10000));
    }
};

// Records what LOCKTABLE waits for and shows, without sleeping or a box.
struct Recorder {
    // Each wait is stored as "wait" and its milliseconds, each box as "box" and its text, in call
    // order.
    std::vector<std::string> events;
    // The callbacks capture this, so the Recorder must outlive the LOCKTABLE call they are passed
    // to.
    LockTableWaiting waiting()
    {
        return {
            [this](std::chrono::milliseconds t) { events.push_back("wait " + std::to_string(t.count())); },
            [this](const char* text) { events.push_back(std::string("box ") + text); }};
    }
};

// With no aliases there is nothing to wait for: LOCKTABLE succeeds without a wait or a box.
TEST_F(TableFixture, AnEmptyListIsLockedAtOnce)
{
    Recorder recorder;
    EXPECT_TRUE(LOCKTABLE({}, 5, recorder.waiting()));
    EXPECT_TRUE(recorder.events.empty());
}

// With zero attempts the default waiting is used: the real stop box appears at once, the
// BoxRecorder answers OK and keeps its text and title, and the Watchdog ends a run that hangs on
// it; no lock is left held.
TEST_F(TableFixture, NoAttemptsShowsTheStopBoxAtOnce)
{
    openNew("a");
    test::BoxRecorder boxes(QStringLiteral("OK"));
    test::Watchdog watchdog;
    EXPECT_FALSE(LOCKTABLE({"a"}, 0));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              QString::fromUtf8("Операция заблокирована другим пользователем. Повторите!"));
    EXPECT_EQ(boxes.boxes()[0].title, QString::fromUtf8("Стоп"));
    EXPECT_FALSE(tables::isLocked("a"));
}

TEST_F(TableFixture, FreeTablesAreLockedAndStayLockedAgainstOthers)
{
    openNew("a");
    openNew("b");
    Recorder recorder;
    // The alias "B" locks the table opened as "b", so aliases match regardless of case; free
    // tables are locked on the first try with no waits.
    EXPECT_TRUE(LOCKTABLE({"a", "B"}, 5, recorder.waiting()));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(tables::isLocked("a"));
    EXPECT_TRUE(tables::isLocked("b"));
    // The same file opened again is another holder: it is refused while the locks stay.
    ASSERT_TRUE(tables::openTable(path("a"), "second"));
    EXPECT_EQ(tables::lockTable("second"), tables::Outcome::Locked);
    tables::unlockAll();
    EXPECT_FALSE(tables::isLocked("a"));
    // After unlockAll the second holder can lock the same file.
    EXPECT_EQ(tables::lockTable("second"), tables::Outcome::Done);
}

// Another process holds b, a is free and outside is already locked here. Each of the five tries
// fails, releases what it took (the wait callback checks a) and waits 100 ms; after the last the
// stop box is shown, and even the lock on outside, taken before the call, is gone.
TEST_F(TableFixture, ALockHeldByAnotherProcessMeansFiveWaitsThenTheBoxAndNoLockHeld)
{
    openNew("a");
    openNew("b");
    openNew("outside");
    ASSERT_EQ(tables::lockTable("outside"), tables::Outcome::Done);
    holdInAnotherProcess("b");

    std::vector<std::string> events;
    // Unlike the Recorder these callbacks really sleep and really show the box, which
    // pressWhenModal answers with OK.
    const LockTableWaiting waiting{[&](std::chrono::milliseconds t) {
                                       events.push_back("wait " + std::to_string(t.count()));
                                       EXPECT_FALSE(tables::isLocked("a"));
                                       std::this_thread::sleep_for(t);
                                   },
                                   [&](const char* text) {
                                       events.push_back("box");
                                       kit::stopBox(QString::fromUtf8(text));
                                   }};
    test::pressWhenModal(QStringLiteral("OK"));
    test::Watchdog watchdog;
    EXPECT_FALSE(LOCKTABLE({"a", "b"}, kLockAttempts, waiting));
    const std::vector<std::string> expected = {"wait 100", "wait 100", "wait 100",
                                               "wait 100", "wait 100", "box"};
    EXPECT_EQ(events, expected);
    for (const char* alias : {"a", "b", "outside"})
        EXPECT_FALSE(tables::isLocked(alias)) << alias;

    endOtherProcess();
    Recorder recorder;
    // Once the other process has ended, the same call locks both tables on the first try without
    // waiting.
    EXPECT_TRUE(LOCKTABLE({"a", "b"}, kLockAttempts, recorder.waiting()));
    EXPECT_TRUE(recorder.events.empty());
}

// ---- the number after the last identifier -----------------------------------------------

struct IdOnLastCase {
    // `lastDeleted` deletes the last appended record before the call; `next` is the expected
    // result in `width` characters.
    const char* what;
    std::vector<const char*> ids;
    bool lastDeleted;
    int width;
    const char* next;
};

// Lets googletest print a case by its description instead of its raw bytes.
void PrintTo(const IdOnLastCase& c, std::ostream* os)
{
    *os << c.what;
}

class IdOnLastTest : public TableFixture, public ::testing::WithParamInterface<IdOnLastCase>
{
};

// Besides the number, IDONLAST must leave the hidden-deleted switch on and the table on its last
// record; reading the field as "id_" shows field names match regardless of case.
TEST_P(IdOnLastTest, GivesTheNextNumberInTheWidth)
{
    const IdOnLastCase& c = GetParam();
    openNew("t");
    for (const char* id : c.ids)
        ASSERT_EQ(tables::appendRecord("t", {{"ID_", id}, {"NAME", "x"}}), tables::Outcome::Done);
    if (c.lastDeleted) {
        ASSERT_EQ(tables::deleteRecord("t"), tables::Outcome::Done);
    }
    tables::setDeletedHidden(true);
    EXPECT_EQ(IDONLAST("t", c.width), c.next);
    EXPECT_TRUE(tables::deletedHidden());
    if (!c.ids.empty()) {
        EXPECT_EQ(tables::field("t", "id_"), c.ids.back()) << "the table stays on its last record";
    }
}

// The deleted 041 still counts, giving 042; an empty table reads its blank identifier as 0 and
// gives 001; 999 + 1 needs four digits and comes out as ***; 7 in width 5 gives 00008.
INSTANTIATE_TEST_SUITE_P(
    Tables, IdOnLastTest,
    ::testing::Values(IdOnLastCase{"041 in width 3", {"039", "040", "041"}, false, 3, "042"},
                      IdOnLastCase{"a deleted last record counts", {"039", "041"}, true, 3, "042"},
                      IdOnLastCase{"an empty table reads blanks", {}, false, 3, "001"},
                      IdOnLastCase{"too wide for the width", {"999"}, false, 3, "***"},
                      IdOnLastCase{"wider result", {"7"}, false, 5, "00008"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A table of 3000 records, "00001" to "03000", closed again, as its file lies on the disk.
class DamagedTableTest : public TableFixture
{
  protected:
    static constexpr int kRecords = 3000;
    // Fills IDs 00001 to 03000, checks 03001 while the file is sound, then closes every table so
    // the file on disk can be damaged directly.
    void SetUp() override
    {
        TableFixture::SetUp();
        ASSERT_TRUE(tables::createTable(file(), {{"ID_", 5}, {"NAME", 20}}));
        ASSERT_TRUE(tables::openTable(file(), "t"));
        for (int i = 1; i <= kRecords; ++i) {
            char id[8];
            std::snprintf(id, sizeof id, "%05d", i);
            ASSERT_EQ(tables::appendRecord("t", {{"ID_", id}, {"NAME", "record"}}), tables::Outcome::Done);
        }
        ASSERT_EQ(IDONLAST("t", 5), "03001") << "sound before the damage";
        tables::closeAll();
        QFile table(QString::fromStdString(file()));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        const QByteArray head = table.read(18);
        // The page size is read from this header, so the file must be an SQLite database.
        ASSERT_TRUE(head.startsWith("SQLite format 3"));
        // The page size stands big-endian at byte 16; 1 there means 65536.
        pageSize = (static_cast<unsigned char>(head[16]) << 8) | static_cast<unsigned char>(head[17]);
        if (pageSize == 1)
            pageSize = 65536;
        // Counts whole pages; noise and cutOff address the file in these units.
        pages = table.size() / pageSize;
        ASSERT_GT(pages, 10);
    }
    std::string file() const { return path("t"); }
    // Overwrites `count` pages from the page `first` (1 is the first) with the same noise each run.
    void noise(qint64 first, qint64 count)
    {
        QFile table(QString::fromStdString(file()));
        ASSERT_TRUE(table.open(QIODevice::ReadWrite));
        // The seed depends only on first and count, so a case writes the same bytes on every run
        // and a failure can be repeated.
        std::mt19937 random(static_cast<unsigned>(first * 7919 + count));
        QByteArray bytes(static_cast<qsizetype>(count * pageSize), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        // Pages count from 1, so page 2 starts at byte pageSize.
        ASSERT_TRUE(table.seek((first - 1) * pageSize));
        ASSERT_EQ(table.write(bytes), bytes.size());
    }
    // Truncates the last `count` whole pages off the file.
    void cutOff(qint64 count)
    {
        QFile table(QString::fromStdString(file()));
        ASSERT_TRUE(table.resize((pages - count) * pageSize));
    }
    qint64 pageSize = 0;
    qint64 pages = 0;
};

// Where and how one case damages the file; `where` says how `offset` is counted.
struct Damage {
    const char* what;
    enum Where { FromStart, BeforeEnd } where;
    qint64 offset; ///< the first page from the start, or the pages before the end it starts
    qint64 count;
    bool cut = false; ///< the pages are cut off the end instead of overwritten
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.what;
}

class DamagedIdOnLastTest : public DamagedTableTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedIdOnLastTest, HandsOutNoNumber)
{
    const Damage& d = GetParam();
    if (d.cut) {
        cutOff(d.count);
    } else {
        // BeforeEnd counts back from the last page: offset 0 gives page `pages`, and offset 2 with
        // count 3 covers the last three pages.
        noise(d.where == Damage::FromStart ? d.offset : pages - d.offset, d.count);
    }
    EXPECT_FALSE(tables::openTable(file(), "t")) << "a damaged table is not opened";
    tables::setDeletedHidden(false);
    // The open failed, so the alias names no table and IDONLAST throws; turning the switch off
    // first shows it is switched on again on the throwing path too.
    EXPECT_THROW(IDONLAST("t", 5), tables::TableError);
    EXPECT_TRUE(tables::deletedHidden()) << "the switch is on after a failure too";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedIdOnLastTest,
                         ::testing::Values(Damage{"noise over the last page", Damage::BeforeEnd, 0, 1},
                                           Damage{"noise over the last three pages", Damage::BeforeEnd, 2, 3},
                                           Damage{"the last two pages cut off", Damage::BeforeEnd, 0, 2,
                                                  true},
                                           Damage{"noise in the second page", Damage::FromStart, 2, 1},
                                           Damage{"noise in the third page", Damage::FromStart, 3, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Opening reads the ends of a table, not every page between them; a damaged page is refused where
// a read meets it.
TEST_F(DamagedTableTest, DamageHalfWayIsRefusedWhereAReadMeetsIt)
{
    // Marks every record after the first hundred as deleted, so the last shown record lies far
    // from the end while the last record stays at the end.
    rewrite(file(), "UPDATE records SET deleted = 1 WHERE rowid > 100");
    noise(pages / 2, 1);
    // A read of every record must meet the noise, so the middle page is known to be damaged before
    // the table is opened.
    ASSERT_EQ(execute(file(), "SELECT count(*) FROM records"), SQLITE_CORRUPT) << "a read of every record";

    tables::setDeletedHidden(false);
    ASSERT_TRUE(tables::openTable(file(), "t")) << "both ends can be read";
    // With deleted records shown the table opens on its first record.
    EXPECT_EQ(tables::field("t", "ID_"), "00001");
    tables::setDeletedHidden(true);
    EXPECT_FALSE(tables::goBottom("t")) << "the way back to the last record shown runs through the damage";
    EXPECT_EQ(tables::field("t", "ID_"), "00001") << "the position stays";
    // The last record, deleted or not, reads soundly past the damage, and its number is the last.
    EXPECT_EQ(IDONLAST("t", 5), "03001");
}

// A table without an ID_ field and an alias never opened must both throw a TableError naming the
// alias instead of handing out a number, and leave the hidden-deleted switch on.
TEST_F(TableFixture, IdOnLastOfATableItCannotReadFromTellsTheCaller)
{
    ASSERT_TRUE(tables::createTable(path("noid"), {{"NAME", 20}}));
    ASSERT_TRUE(tables::openTable(path("noid"), "noid"));
    ASSERT_EQ(tables::appendRecord("noid", {{"NAME", "x"}}), tables::Outcome::Done);
    for (const char* alias : {"noid", "never-opened"}) {
        tables::setDeletedHidden(false);
        try {
            const std::string id = IDONLAST(alias, 3);
            ADD_FAILURE() << alias << " handed out " << id;
        } catch (const tables::TableError& e) {
            EXPECT_NE(std::string(e.what()).find(alias), std::string::npos) << e.what();
        }
        EXPECT_TRUE(tables::deletedHidden()) << alias;
    }
}

// The program's own set-up with IDONLAST called from an event action on a table that is not open:
// the error is told as every other run-time error.
CURVIX_CHILD(idOnLastInEventAction)
{
    kit::Application app(argc, argv);
    // The error handler writes its log into this folder, which the parent reads after the run.
    kit::setExecutableFolder(qEnvironmentVariable("CURVIX_LOG_FOLDER"));
    // Prints the text of any message box for the parent, flushes so the line survives the end of
    // the process, then presses OK.
    test::whenModal([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            std::printf("BOX TEXT: %s\nBOX END\n", box->text().toUtf8().constData());
        std::fflush(stdout);
        if (QAbstractButton* ok = test::findButton(modal, QStringLiteral("OK")))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The call runs from the event loop as an event action would; HANDED OUT appears only if
    // IDONLAST returns a value.
    QTimer::singleShot(0, [] { std::printf("HANDED OUT %s\n", IDONLAST("ledger", 3).c_str()); });
    // Either value here fails the parent's check for exit code 0.
    return app.exec() == 0 ? 3 : 4;
}

TEST(IdOnLastError, ReachesTheErrorHandlerWhenTheCallerLeavesIt)
{
    test::TempFolder folder;
    QProcessEnvironment env;
    env.insert(QStringLiteral("CURVIX_LOG_FOLDER"), folder.path());
    // The offscreen platform lets the child show its windows with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const test::ChildResult child = test::runChild("idOnLastInEventAction", {}, env);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_FALSE(child.output.contains("HANDED OUT"));
    EXPECT_TRUE(child.output.contains("BOX TEXT: ")) << child.output.toStdString();
    // The box text must name the alias in double quotes.
    EXPECT_TRUE(child.output.contains("\"ledger\"")) << child.output.toStdString();
    EXPECT_TRUE(folder.read(QStringLiteral("ErrorLog.htm")).contains("ledger"));
}

// ---- volumes -----------------------------------------------------------------------------

// The volume functions hand on what the volume layer says about a root path, whose own cases are
// the volume layer's tests.

TEST(VolumeFunctions, GetVolumeInformationFillsTheGivenVariablesOnlyWhenTheVolumeIsDescribed)
{
    // The expected values come straight from the volume layer, so the test holds on any machine
    // whose root it describes.
    const auto root = os::volumeInformation("/");
    ASSERT_TRUE(root.has_value());
    std::string name = "unset", fileSystem;
    std::int32_t serial = 0, longest = 0, flags = 0;
    ASSERT_TRUE(GETVOLUMEINFORMATION("/", &name, &serial, &longest, &flags, &fileSystem));
    EXPECT_EQ(name, root->name);
    EXPECT_EQ(serial, root->serial);
    EXPECT_EQ(longest, root->longestComponent);
    EXPECT_EQ(flags, root->flags);
    EXPECT_EQ(fileSystem, root->fileSystem);

    test::TempFolder folder;
    name = "kept";
    serial = 77;
    // A temporary folder is no volume root: the call fails and the variables keep their values;
    // the call leaves out the last pointers, which are optional.
    EXPECT_FALSE(GETVOLUMEINFORMATION(folder.path().toStdString(), &name, &serial));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(serial, 77);
}

TEST(VolumeFunctions, GetSerDiskIsTheSerialOfTheVolumeInformation)
{
    const auto root = os::volumeInformation("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(GETSERDISK("/"), root->serial);
    test::TempFolder folder;
    // A path that is not described gives an empty optional, not 0.
    EXPECT_FALSE(GETSERDISK(folder.path().toStdString()).has_value());
}

TEST(VolumeFunctions, GetDiskTypeIsTheNumberOfTheDriveType)
{
    test::TempFolder folder;
    // Only the numbers are checked: 3 for the root and 1 for a folder that is not a volume root.
    EXPECT_EQ(GETDISKTYPE("/"), 3);
    EXPECT_EQ(GETDISKTYPE(folder.path().toStdString()), 1);
}

} // namespace
} // namespace curvix
