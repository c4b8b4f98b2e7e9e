#pragma once
// The fixture of the tests on table files: a folder of their own, no table left open and deleted
// records shown again after each test, and a second process of this test program that works on
// the same files and reports by lines on its output.

#include "platform/tables/tables.h"
#include "tests/support/child.h"
#include "tests/support/tempfolder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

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

    TempFolder folder;
    QProcess child;
};

} // namespace curvix::test
