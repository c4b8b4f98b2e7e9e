/*
 * Opens each kit message box under a recorder that captures its title, text, icon, stay-on-top
 * flag and button count and then presses its OK button, so the tests can check what the box
 * showed.
 */
#include "platform/kit/boxes.h"
#include "tests/support/modal.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace curvix::kit
{
namespace
{

// Opens a box, records what it shows and presses its real "OK".
template <class Open> test::SeenBox seeBox(Open open)
{
    test::Watchdog watchdog(5000);
    test::BoxRecorder recorder("OK");
    open();
    // Exactly one box is expected per open call.
    EXPECT_EQ(recorder.boxes().size(), 1u);
    // With no box recorded an empty SeenBox is returned, so the field checks fail instead of
    // reading from an empty list.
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
    // A stop box has a single button.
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
    // The information box is expected on top as well, though it is given no flag here.
    EXPECT_TRUE(seen.onTop);
}

} // namespace
} // namespace curvix::kit
