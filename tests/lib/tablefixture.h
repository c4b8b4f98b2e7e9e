#pragma once
// The fixture of the tests on table files: a folder of their own, no table left open and deleted
// records shown again after each test, a second process of this test program that works on the
// same files and reports by lines on its output, and SQL run on a table file behind the layer's
// back.

#include "platform/tables/tables.h"
#include "tests/support/child.h"
#include "tests/support/tempfolder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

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
    void awaitLine(const QByteArray& expected)
    {
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(10000)) << "the other process said nothing";
        ASSERT_EQ(child.readLine().trimmed(), expected);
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
