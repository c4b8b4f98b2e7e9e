// The font families the program names are drawn as the same installed families in its pictures
// and in its windows, whatever another font configuration would put in their place.

#include "platform/bitmap/bitmap.h"
#include "platform/kit/settings.h"
#include "tests/support/child.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QFontInfo>
#include <cstdio>
#include <gtest/gtest.h>

namespace curvix
{
namespace
{

struct FamilyCase {
    const char* named;     ///< as the program names it
    const char* installed; ///< the family it is drawn in
};

void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << c.named;
}

// The text drawn into a picture in a family, as the renderer draws its labels.
QImage textPicture(const char* family)
{
    Bitmap picture = BT_BITMAPCREATENEW(200, 40, {255, 255, 255});
    DrawingContext dc = BT_CREATEDC(picture);
    BT_DRAWTEXT(dc, 2, 2, "-1.25 x^3 Wg", family, 11, {0, 0, 0});
    dc.end();
    return picture.image();
}

// Arguments: a family as the program names it and the installed family expected for it. Prints
// whether the picture's text is drawn in the installed family, and which family a control's font
// of that name gets.
CURVIX_CHILD(drawNamedFamily)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const bool same = textPicture(argv[1]) == textPicture(argv[2]);
    std::printf("picture: %s\ncontrol: %s\n", same ? "same" : "other",
                QFontInfo(kit::font(QString::fromUtf8(argv[1]), 10)).family().toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

class NamedFamily : public ::testing::TestWithParam<FamilyCase>
{
};

// A configuration of this machine that hands every name the program uses to another family.
TEST_P(NamedFamily, IsTheSameInstalledFamilyInPicturesAndControls)
{
    const FamilyCase& c = GetParam();
    test::TempFolder folder;
    const QString rule =
        QStringLiteral("<match target=\"pattern\"><test name=\"family\"><string>%1</string></test>"
                       "<edit name=\"family\" mode=\"assign_replace\" binding=\"strong\">"
                       "<string>DejaVu Serif</string></edit></match>\n")
            .arg(QString::fromUtf8(c.named));
    ASSERT_TRUE(
        folder.write("fonts.conf", (QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                                   "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf"
                                                   "</include>\n") +
                                    rule + QStringLiteral("</fontconfig>\n"))
                                       .toUtf8()));
    QProcessEnvironment env;
    env.insert("FONTCONFIG_FILE", folder.file("fonts.conf"));
    const test::ChildResult child = test::runChild("drawNamedFamily", {c.named, c.installed}, env);
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("picture: same\n")) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QByteArray("control: ") + c.installed + '\n'))
        << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, NamedFamily,
                         ::testing::Values(FamilyCase{"Arial", "Liberation Sans"},
                                           FamilyCase{"Helvetica", "Liberation Sans"},
                                           FamilyCase{"Times New Roman", "Liberation Serif"},
                                           FamilyCase{"Courier New", "Liberation Mono"},
                                           FamilyCase{"Verdana", "DejaVu Sans"},
                                           FamilyCase{"Tahoma", "DejaVu Sans"}),
                         [](const auto& info) {
                             std::string name = info.param.named;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace curvix
