#pragma once
// The fixture of the tests on table files: a folder of their own, no table left open and deleted
// records shown again after each test, other processes of this test program that work on the
// same files and report by lines on their output, and SQL run on a table file behind the layer's
// back.

#include "platform/tables/tables.h"
#include "tests/support/child.h"
#include "tests/support/tempfolder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace curvix::tables
{

inline void PrintTo(Outcome outcome, std::ostream* os)
{
    switch (outcome) {
    case Outcome::Done:
        *os << "Done";
        return;
    case Outcome::Locked:
        *os << "Locked";
        return;
    case Outcome::OtherNames:
        *os << "OtherNames";
        return;
    case Outcome::ReadOnly:
        *os << "ReadOnly";
        return;
    case Outcome::Failed:
        *os << "Failed";
        return;
    }
    *os << "Outcome " << static_cast<int>(outcome);
}

} // namespace curvix::tables

namespace curvix::test
{

class TableFiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        tables::setDeletedHidden(false);
    }
    void TearDown() override
    {
        tables::closeAll();
        tables::setDeletedHidden(false);
        if (child.state() != QProcess::NotRunning) {
            // The children end when their input closes; one that does not is killed.
            child.closeWriteChannel();
            if (!child.waitForFinished(5000)) {
                child.kill();
                child.waitForFinished(5000);
            }
        }
    }
    std::string path(const char* name) const { return folder.file(QString::fromLatin1(name)).toStdString(); }
    /// Starts this program as the child `name` (a CURVIX_CHILD) in `child`.
    void startChild(const char* name, const QStringList& arguments)
    {
        ASSERT_TRUE(test::startChild(child, name, arguments));
    }
    /// Waits for the child's next line, which must be `expected`.
    void awaitLine(const std::string& expected) { ASSERT_EQ(nextLine(child), expected); }
    /// The next line of another process's output, waiting for it; "" when it says nothing in time.
    static std::string nextLine(QProcess& process, int timeoutMilliseconds = 10000)
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(timeoutMilliseconds))
                return {};
        return process.readLine().trimmed().toStdString();
    }

    /// Runs SQL on the table file behind the layer's back, as a damaged or planted file would be,
    /// collecting the first column's texts of what it gives; SQLite's result.
    static int execute(const std::string& file, const std::string& sql,
                       std::vector<std::string>* texts = nullptr)
    {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(
                db, sql.c_str(),
                [](void* to, int, char** values, char**) {
                    if (to)
                        static_cast<std::vector<std::string>*>(to)->push_back(values[0] ? values[0] : "");
                    return 0;
                },
                texts, nullptr);
        sqlite3_close(db);
        return rc;
    }
    static void rewrite(const std::string& file, const std::string& sql)
    {
        EXPECT_EQ(execute(file, sql), SQLITE_OK) << sql;
    }
    /// What the query gives on the table file, behind the layer's back: the first column's texts.
    static std::vector<std::string> query(const std::string& file, const std::string& sql)
    {
        std::vector<std::string> texts;
        EXPECT_EQ(execute(file, sql, &texts), SQLITE_OK) << sql;
        return texts;
    }

    TempFolder folder;
    QProcess child;
};

} // namespace curvix::test
