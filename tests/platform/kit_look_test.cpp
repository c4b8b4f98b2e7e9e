/*
 * Checks how the kit's controls look and behave under the fonts installed for the tests: the font
 * helper's mapping of family and points to an installed family and a pixel size, label sizing and
 * background, tool-tip wrapping, picture loading, picture buttons, list entries, check-box layout,
 * and how far a combo box's dropped list reaches. Each test builds its own control or window.
 * Windows made with Window::define take their controls before endDefinition, are shown after it,
 * and are given back with release.
 */
#include "platform/kit/button.h"
#include "platform/kit/choices.h"
#include "platform/kit/label.h"
#include "platform/kit/picture.h"
#include "platform/kit/settings.h"
#include "platform/kit/window.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace curvix::kit
{
namespace
{

// ---- fonts ---------------------------------------------------------------------------------

struct FontCase {
    // The family asked for, which the system may substitute.
    const char* family;
    int points;
    // The family QFontInfo reports after substitution.
    const char* installed;
    // Points at 96 dpi rounded to the nearest pixel: 10 points are 13.33 pixels, so 13, and 14
    // points are 18.67, so 19.
    int pixels;
};

// Lets gtest name a failing case by family and size instead of dumping the struct's bytes.
void PrintTo(const FontCase& c, std::ostream* os)
{
    *os << c.family << " " << c.points;
}

class FontTest : public ::testing::TestWithParam<FontCase>
{
};

TEST_P(FontTest, DesktopFamiliesResolveAtNinetySixDpi)
{
    const FontCase& c = GetParam();
    const QFont f = font(c.family, c.points);
    EXPECT_EQ(QFontInfo(f).family().toStdString(), c.installed);
    EXPECT_EQ(f.pixelSize(), c.pixels);
    // fontPoints must turn the rounded pixel size back into the points asked for.
    EXPECT_EQ(fontPoints(f), c.points);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest,
                         ::testing::Values(FontCase{"Arial", 8, "Liberation Sans", 11},
                                           FontCase{"Arial", 10, "Liberation Sans", 13},
                                           FontCase{"Arial", 11, "Liberation Sans", 15},
                                           FontCase{"Arial", 12, "Liberation Sans", 16},
                                           FontCase{"Arial", 14, "Liberation Sans", 19},
                                           FontCase{"Verdana", 10, "DejaVu Sans", 13}));

TEST(Font, BoldAndUnderlineAreKept)
{
    // Option fields left unnamed keep their defaults.
    const QFont f = font("Verdana", 10, {.bold = true, .underline = true});
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
}

TEST(LabelFontSize, ChangesTheSizeAndKeepsTheRest)
{
    Label label;
    label.setFont(font("Arial", 12, {.bold = true}));
    // Only the size changes; the bold weight and the substituted family are checked to survive.
    label.setFontSize(14);
    EXPECT_EQ(label.fontSize(), 14);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(QFontInfo(label.font()).family(), "Liberation Sans");
    label.setFontSize(12);
    // Back at 12 points the label gives the same 16 pixels as font("Arial", 12).
    EXPECT_EQ(label.font().pixelSize(), 16);
}

TEST(LabelLook, OpaqueOrTransparentAndSizedToText)
{
    Label label;
    EXPECT_FALSE(label.autoFillBackground()) << "transparent unless coloured";
    label.setBackgroundColor(QColor(128, 128, 128));
    EXPECT_TRUE(label.autoFillBackground());
    label.setTransparent();
    EXPECT_FALSE(label.autoFillBackground());
    label.setFont(font("Arial", 10));
    label.setText("Интервал");
    label.resize(120, 24);
    // The width shrinks to the text's advance, within 2 pixels, and the height of 24 is left as it
    // was.
    label.fitToText();
    const int advance = QFontMetrics(label.font()).horizontalAdvance("Интервал");
    EXPECT_GE(label.width(), advance);
    EXPECT_LE(label.width(), advance + 2);
    EXPECT_EQ(label.height(), 24);
}

// ---- tool tips -----------------------------------------------------------------------------

TEST(ToolTip, LongTextsWrapAtTheMaximumWidth)
{
    const QFont f = font("Arial", 10);
    // Trimmed so the text has no trailing space, which the join check below relies on.
    const QString text = QString("слово ").repeated(80).trimmed();
    const QString wrapped = wrapToolTip(text, f, 500);
    const QStringList lines = wrapped.split('\n');
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(line), 500) << line.toStdString();
    // Turning every line break back into a space must give the input, so breaks fall only at
    // spaces and drop no word.
    EXPECT_EQ(QString(wrapped).replace('\n', ' '), text) << "no word lost";
}

TEST(ToolTip, ShortTextsAndLineBreaksStay)
{
    const QFont f = font("Arial", 10);
    EXPECT_EQ(wrapToolTip("Ввод выражения функции 1", f, 500), "Ввод выражения функции 1");
    // A CR LF pair becomes a single line feed.
    EXPECT_EQ(wrapToolTip("Выбор.\r\nПравая кнопка", f, 500), "Выбор.\nПравая кнопка");
    EXPECT_EQ(wrapToolTip(QString(200, 'w'), f, 500), QString(200, 'w'))
        << "a word longer than a line stays whole";
}

TEST(ToolTip, SetToolTipFollowsTheProcessWideWidth)
{
    Label label;
    const QString text = QString("длинный ").repeated(60).trimmed();
    // A width of 0 leaves tips unwrapped; the setting is process-wide and is reset at the end for
    // the later tests.
    setToolTipMaxWidth(0);
    setToolTip(&label, text);
    EXPECT_EQ(label.toolTip(), text);
    setToolTipMaxWidth(500);
    setToolTip(&label, text);
    // With a width set, setToolTip wraps with the tool-tip font, not the label's.
    EXPECT_EQ(label.toolTip(), wrapToolTip(text, QToolTip::font(), 500));
    EXPECT_TRUE(label.toolTip().contains('\n'));
    setToolTipMaxWidth(0);
}

// ---- pictures ------------------------------------------------------------------------------

TEST(PictureControl, LoadsAFileAtOnceSoItMayBeDeleted)
{
    test::TempFolder folder;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    const QString file = folder.file("xxx.bmp");
    ASSERT_TRUE(image.save(file, "BMP"));
    Picture picture;
    EXPECT_TRUE(picture.setPicture(file));
    // The file is removed before the pixmap is read, so setPicture must have loaded it at once.
    QFile::remove(file);
    EXPECT_EQ(picture.pixmap().size(), QSize(640, 480));
    EXPECT_EQ(picture.pixmap().toImage().pixelColor(5, 5), QColor(10, 20, 30));
    // The path is still reported after its file is gone.
    EXPECT_EQ(picture.picture(), file);
}

TEST(PictureControl, AMissingPictureEmptiesTheControl)
{
    test::TempFolder folder;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(folder.file("a.png")));
    Picture picture;
    ASSERT_TRUE(picture.setPicture(folder.file("a.png")));
    // A failed load returns false and clears the picture shown before.
    EXPECT_FALSE(picture.setPicture(folder.file("missing.png")));
    EXPECT_TRUE(picture.pixmap().isNull());
}

TEST(PictureControl, ResourceNamesMapToTheEmbeddedResources)
{
    EXPECT_EQ(resourcePath("GRATIT"), ":/GRATIT");
}

// ---- buttons -------------------------------------------------------------------------------

TEST(PictureButton, BlackIsThePicturesBackground)
{
    test::TempFolder folder;
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::black);
    // An 8 by 8 blue square on black, at 8 to 15 on both axes.
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixelColor(x, y, QColor(0, 0, 200));
    ASSERT_TRUE(image.save(folder.file("DOWN24.bmp"), "BMP"));

    Button button;
    button.resize(150, 35);
    button.setFaceColor(QColor(220, 220, 224));
    ASSERT_TRUE(button.setPicture(folder.file("DOWN24.bmp")));
    button.setText("  Вставить");
    const QImage shown = button.grab().toImage();
    // The 24-pixel picture sits centred in the 35-pixel height, (35 - 24) / 2 = 5; the checks take
    // its left edge at x 6.
    const int top = (35 - 24) / 2;
    // Picture pixel (2, 2) is black, so the face colour must show through; pixel (10, 10) lies in
    // the blue square.
    EXPECT_EQ(shown.pixelColor(6 + 2, top + 2), QColor(220, 220, 224)) << "black shows the face";
    EXPECT_EQ(shown.pixelColor(6 + 10, top + 10), QColor(0, 0, 200));
}

TEST(PictureButton, ClickSpaceAndEnterRunTheAction)
{
    Button button;
    button.resize(120, 25);
    int runs = 0;
    button.setAction([&] { ++runs; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    // A mouse click, Space and Return each run the action once.
    EXPECT_EQ(runs, 3);
}

TEST(ListBoxLook, AnEntryIsOneLineWhateverLineBreaksItHolds)
{
    ListBox list;
    list.resize(300, 200);
    // Entries with CR, LF, CR LF and a trailing LF, each expected to take one row.
    for (const char* entry : {"x", "a\rb\rc\nd", "q\r\nc", "e\n"})
        list.addEntry(QString::fromLatin1(entry));
    list.show();
    const int oneLine = list.visualRect(list.model()->index(0, 0)).height();
    for (int row = 1; row < list.itemCount(); ++row)
        EXPECT_EQ(list.visualRect(list.model()->index(row, 0)).height(), oneLine) << "entry " << row + 1;
    // The delegate's size hint for the entry with breaks matches the plain one, not only the
    // laid-out rectangles.
    EXPECT_EQ(list.itemDelegate()->sizeHint(QStyleOptionViewItem(), list.model()->index(1, 0)).height(),
              list.itemDelegate()->sizeHint(QStyleOptionViewItem(), list.model()->index(0, 0)).height());
    // itemText counts from 1, so entry 2 is the second added, with its breaks kept.
    EXPECT_EQ(list.itemText(2), QString::fromLatin1("a\rb\rc\nd")) << "the entry's text stays whole";
}

// Captions laid out for a 13-pixel box and a 1-pixel gap fit their 250-pixel check boxes in "Arial" 10.
TEST(CheckBoxLook, TheCaptionFitsBesideTheThirteenPixelBox)
{
    WindowDefinition s;
    s.name = "WinChecks";
    s.width = 600;
    s.height = 200;
    s.font = font("Arial", 10);
    Window* window = Window::define(s);
    const QStringList captions = {QString::fromUtf8(" Показать вертикальные линии сетки"),
                                  QString::fromUtf8(" Показать горизонтальные линии сетки")};
    std::vector<CheckBox*> boxes;
    for (int i = 0; i < captions.size(); ++i) {
        auto* box = window->add<CheckBox>("Chk" + std::to_string(i), QRect(270, 15 + 25 * i, 250, 25));
        box->setText(captions[i]);
        boxes.push_back(box);
    }
    window->endDefinition();
    window->show();
    for (CheckBox* box : boxes) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // Asks the box's own style for the rectangles it paints with, given the box's text.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_EQ(indicator.width(), kCheckBoxIndicator);
        // The caption starts no further right than the 13-pixel box plus its 1-pixel gap.
        EXPECT_LE(contents.left(), kCheckBoxIndicator + kCheckBoxGap);
        const int textWidth = QFontMetrics(box->font()).horizontalAdvance(box->text());
        EXPECT_LE(textWidth, contents.width()) << box->text().toStdString();
        // The caption area ends inside the 250-pixel control.
        EXPECT_LE(contents.right(), box->width() - 1);
    }
    window->release();
}

struct ReachCase {
    const char* what;
    // Height of the closed box.
    int boxHeight;
    int entries;
    // Greatest distance from the box's top to the dropped list's bottom.
    int reach;
    bool full; // the entries need more than the reach leaves: the list takes all of it
};

void PrintTo(const ReachCase& c, std::ostream* os)
{
    *os << c.what;
}

class ComboBoxReachTest : public ::testing::TestWithParam<ReachCase>
{
};

// With room below, the box and its dropped list together reach exactly as far as they may, the last
// entry in part, whatever the box's height; a few entries take only the room they need.
TEST_P(ComboBoxReachTest, TheBoxAndItsDroppedListReachThatFarDown)
{
    const ReachCase& c = GetParam();
    WindowDefinition s;
    s.name = "WinReach";
    s.frame = Frame::None;
    s.width = 300;
    s.height = 100;
    s.font = font("Arial", 10);
    Window* window = Window::define(s);
    auto* list = window->add<ComboBox>("cboReach", QRect(10, 10, 200, c.boxHeight));
    for (int i = 1; i <= c.entries; ++i)
        list->addItem(QString::number(i));
    list->setReach(c.reach);
    window->endDefinition();
    // At the screen's top, so the list has room to drop below the box.
    window->move(0, 0);
    window->show();
    list->showPopup();
    // The dropped list lives in its own top-level popup, whose geometry is global, as is the box's
    // top taken next.
    QWidget* popup = list->view()->window();
    // The popup appears asynchronously, so the test waits until it is visible.
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    const int top = list->mapToGlobal(QPoint(0, 0)).y();
    const QRect dropped = popup->geometry();
    // The geometry was copied first, so the popup and window are closed before any check runs.
    list->hidePopup();
    window->release();
    // The list may cover the box's last pixel row.
    EXPECT_GE(dropped.top(), top + c.boxHeight - 1) << "the list drops below the box";
    if (c.full)
        EXPECT_EQ(dropped.bottom() + 1 - top, c.reach);
    else
        EXPECT_LT(dropped.bottom() + 1 - top, c.reach);
}

// Each case is named after its what field.
INSTANTIATE_TEST_SUITE_P(Boxes, ComboBoxReachTest,
                         ::testing::Values(ReachCase{"default_height", 24, 300, 500, true},
                                           ReachCase{"taller_box", 30, 300, 200, true},
                                           ReachCase{"few_entries", 24, 3, 500, false}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace curvix::kit
