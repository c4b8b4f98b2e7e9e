#include "platform/desktop/shell.h"
#include "platform/kit/boxes.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace curvix::kit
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
        EXPECT_TRUE(desktop::shellOpen(c.given)) << c.given;
    ASSERT_EQ(recorder.opened.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(recorder.opened[i], cases[i].expected) << cases[i].given;
    EXPECT_FALSE(desktop::shellOpen(""));
}

// Opens a box, records what it shows and presses its real "OK".
template <class Open> test::SeenBox seeBox(Open open)
{
    test::Watchdog watchdog(5000);
    test::BoxRecorder recorder("OK");
    open();
    EXPECT_EQ(recorder.boxes().size(), 1u);
    return recorder.boxes().empty() ? test::SeenBox{} : recorder.boxes().front();
}

TEST(KitBoxes, StopBoxHasTheStopIconOneButtonAndStaysOnTop)
{
    const test::SeenBox seen =
        seeBox([] { stopBox(QString::fromUtf8("Программа уже запущена"), QString::fromUtf8("Стоп"), true); });
    EXPECT_EQ(seen.title, QString::fromUtf8("Стоп"));
    EXPECT_EQ(seen.text, QString::fromUtf8("Программа уже запущена"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(seen.onTop);
    EXPECT_EQ(seen.buttons, 1);
}

TEST(KitBoxes, InformationBoxHasTheInformationIcon)
{
    const test::SeenBox seen = seeBox([] {
        infoBox(QString::fromUtf8("Ведется запись журнала ошибок \"ErrorLog.htm\""),
                QString::fromUtf8("Внимание"));
    });
    EXPECT_EQ(seen.title, QString::fromUtf8("Внимание"));
    EXPECT_EQ(seen.text, QString::fromUtf8("Ведется запись журнала ошибок \"ErrorLog.htm\""));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_TRUE(seen.onTop);
}

} // namespace
} // namespace curvix::kit

#include "desktop_shell_test.moc"
