/*
 * Checks that shellOpen takes a bare name as a local file in the current folder, keeps a full
 * address as given and puts http before a www host. A recorder is registered as the handler for
 * the file, http and https schemes, so each open is captured instead of starting anything, and the
 * test relies on shellOpen handing its URL to those handlers. The recorder's destructor removes
 * them again.
 */
#include "platform/desktop/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace curvix::desktop
{
namespace
{

// Stands in for the desktop's handlers, so that nothing is started: records what would be opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
  public:
    UrlRecorder()
    {
        // The slot is named by string, so a public slot called open, and the moc include at the
        // end, must stay.
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

struct OpenCase {
    const char* given;
    QUrl expected;
};

TEST(ShellOpen, FilesAreTakenFromTheCurrentFolderAndAddressesAsGiven)
{
    UrlRecorder recorder;
    const std::vector<OpenCase> cases = {
        {"Curvix.chm", QUrl::fromLocalFile(QDir::current().absoluteFilePath("Curvix.chm"))},
        {"https://curvix.example.org", QUrl("https://curvix.example.org")},
        {"www.curvix.example.org", QUrl("http://www.curvix.example.org")},
        {"a b; rm -rf x", QUrl::fromLocalFile(QDir::current().absoluteFilePath("a b; rm -rf x"))},
    };
    for (const OpenCase& c : cases)
        EXPECT_TRUE(shellOpen(c.given)) << c.given;
    ASSERT_EQ(recorder.opened.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(recorder.opened[i], cases[i].expected) << cases[i].given;
    // An empty name is refused.
    EXPECT_FALSE(shellOpen(""));
}

} // namespace
} // namespace curvix::desktop

#include "desktop_shell_test.moc"
