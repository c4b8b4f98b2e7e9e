// The graph renderer against x^3-3x^2+4 from -2 to 1.9 by 0.1 and the edge cases: returned
// positions and probed pixels (frame, grid rows, axes, curve segments), never glyph shapes.

#include "render/graphcreate.h"
#include "tests/platform/bitmap_probe.h"
#include "tests/render/graph_samples.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace curvix
{
namespace
{

// Series colours. kSeries1 and kSeries2 are also the two title colours that request sets, so a
// count of them in rows 10 to 41 finds titles as well as curves.
constexpr Rgb kSeries1{0, 124, 0};
constexpr Rgb kSeries2{0, 0, 148};
constexpr Rgb kScaleOnly{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};
// These reach the renderer only through DECNUM::fromDouble, in the not-finite tests and in
// DETMAXVAL's own cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A column right of the last sample and left of the plot area's right edge: only grid rows
// and the axis reach it.
constexpr int kFreeColumn = 600;
// A row above every curve of these tests and between two grid rows: only vertical lines.
constexpr int kFreeRow = 95;

// Keeps the input beside the result, so that a test can check each returned row against the value
// that produced it.
struct Graph {
    GraphSamples samples;
    GraphResult result;
};

/// The series with these colours, in order.
std::vector<GraphSeries> seriesOf(const std::vector<std::vector<DECNUM>>& values,
                                  const std::vector<Rgb>& colours)
{
    // Pairs values[j] with colours[j]. The colours must be at least as many as the values, and any
    // extra colours are ignored.
    std::vector<GraphSeries> series;
    for (std::size_t j = 0; j < values.size(); ++j)
        series.push_back({values[j], colours[j]});
    return series;
}

/// A 640 x 480 request with the titles in the formulas' colours.
GraphRequest request(std::vector<GraphSeries> series, std::vector<std::string> labels,
                     std::array<std::string, 2> titles = {"", ""})
{
    // Title colours are set here whatever colours the series carry, which
    // TitlesTakeTheirOwnColoursWhateverTheSeriesColours relies on. Grid flags and pen width stay
    // at GraphRequest's defaults unless a caller sets them.
    GraphRequest r;
    r.width = 640;
    r.height = 480;
    r.titles = std::move(titles);
    r.titleColours = {kSeries1, kSeries2};
    r.series = std::move(series);
    r.xLabels = std::move(labels);
    return r;
}

// Builds and draws a request whose first series is always the scale-only one, with only title 1
// set by default.
GraphResult draw(const std::vector<std::vector<DECNUM>>& values, const std::vector<std::string>& labels,
                 bool horizontal = true, bool vertical = true, int pen = 1,
                 std::array<std::string, 2> titles = {"Y1=x^3-3x^2+4", ""})
{
    std::vector<Rgb> colours{kScaleOnly, kSeries1, kSeries2};
    // With two series the colours become {kScaleOnly, kSeries1}, so the one drawn curve is in
    // kSeries1. With three series the list is kept as it is, and any series past the third gets
    // kSeries2.
    colours.resize(values.size(), kSeries2);
    GraphRequest r = request(seriesOf(values, colours), labels, titles);
    r.gridLines = {.horizontal = horizontal, .vertical = vertical};
    r.penWidth = pen;
    return GRAPHCREATE(r);
}

/// x^3-3x^2+4 from -2 to 1.9 by 0.1, both grid flags on.
Graph cubicGraph()
{
    // Built afresh on every call, so tests that call it share no picture.
    Graph g;
    g.samples = cubicSamples();
    g.result = draw({g.samples.scaleOnly, g.samples.values}, g.samples.labels);
    return g;
}

/// The 40 x labels -2.0 to 1.9 by 0.1.
std::vector<std::string> labelsFromMinus2By01()
{
    return xLabels(-20, 40, 1);
}

/// The drawn columns of the 40 samples between the left edge 86 and the right edge 608: 86 + i x
/// 522/41, the spacing added up sample by sample, then truncated.
constexpr std::array<int, 40> kColumnsOf40Samples{
    98,  111, 124, 136, 149, 162, 175, 187, 200, 213, 226, 238, 251, 264, 276, 289, 302, 315, 327, 340,
    353, 366, 378, 391, 404, 417, 429, 442, 455, 467, 480, 493, 506, 518, 531, 544, 557, 569, 582, 595};

// Grid (kGrey) or axis (kBlack) pixels. GraphLabelEvery maps every other colour to white, so
// nothing but vertical lines is compared.
bool isLine(Rgb c)
{
    return c == kGrey || c == kBlack;
}

// ---- x^3-3x^2+4 from -2 to 1.9 by 0.1 ---------------------------------------------------

TEST(GraphOfTheCubic, ReturnsThePositionOfEverySample)
{
    // Row of a value v: zero row 244.5 less v x 387/35 less 1. The 387 rows from 50 to 437 span
    // twice the bound 17.5 that DETMAXVAL gives for 16. The column of sample i is 86 + (i + 1) x
    // 522/41, since 40 samples leave 41 gaps across the plot area from 86 to 608.
    const Graph g = cubicGraph();
    ASSERT_EQ(g.samples.values.size(), 40u);
    const GraphPositions& p = g.result.positions;
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[0].size(), 40u);
    ASSERT_EQ(p[1].size(), 40u);
    ASSERT_TRUE(p[1][0]);
    EXPECT_NEAR(p[1][0]->row, 420.41428571428571, 1e-9);    // 244.5 - (-16 x 387/35 + 1)
    EXPECT_NEAR(p[1][0]->column, 98.731707317073170, 1e-9); // 86 + 522/41
    ASSERT_TRUE(p[0][0]);
    // The scale-only series holds 16 at every sample, so each of its positions is the top of its
    // range: 243.5 - 176.91 = 66.59.
    EXPECT_NEAR(p[0][0]->row, 244.5 - (16 * 387.0 / 35 + 1), 1e-9);
    for (std::size_t i = 0; i < 40; ++i) {
        ASSERT_TRUE(p[0][i] && p[1][i]) << i;
        EXPECT_EQ(p[0][i]->column, p[1][i]->column) << "every series of a sample shares its column";
        EXPECT_NEAR(p[1][i]->column, 86 + (i + 1) * 522.0 / 41, 1e-9);
        // Sample 20 has value 4, giving 243.5 - 4 x 387/35 = 199.27.
        EXPECT_NEAR(p[1][i]->row, 243.5 - g.samples.values[i].toDouble() * 387 / 35, 1e-9);
    }
}

TEST(GraphOfTheCubic, FrameOnTheEdgeAndAxisOnRow243)
{
    // The frame is probed at the four corners and the four edge midpoints. Row 1 at column 320 is
    // white, so the frame is one pixel thick there.
    const Bitmap& b = cubicGraph().result.bitmap;
    ASSERT_EQ(b.width(), 640);
    ASSERT_EQ(b.height(), 480);
    for (auto [r, c] :
         {std::pair{0, 0}, {0, 639}, {479, 0}, {479, 639}, {0, 320}, {240, 0}, {240, 639}, {479, 320}})
        EXPECT_EQ(b.pixel(r, c), kFrame) << r << ',' << c;
    EXPECT_EQ(b.pixel(1, 320), kWhite);
    // The axis covers the grid line of k = 0 and starts 2 left of the plot area.
    for (int c : {84, 85, 150, 400, 607})
        EXPECT_EQ(b.pixel(243, c), kBlack) << c;
    // The axis is one row thick, on row 243 (the zero row 244.5 less 1, truncated), and runs from
    // column 84 to 607.
    EXPECT_EQ(b.pixel(243, 83), kWhite);
    EXPECT_EQ(b.pixel(242, 150), kWhite);
    EXPECT_EQ(b.pixel(244, 150), kWhite);
}

TEST(GraphOfTheCubic, GridRowsAccumulateTheirStepsAndCarryLabels)
{
    const Bitmap& b = cubicGraph().result.bitmap;
    // From row 243.5 by steps of 193.5 / 15 = 12.9 added up one by one: the sums drift below
    // the exact rows, so 179 is drawn on 178 and the top line lands on row 49, not 50.
    constexpr std::array<int, 16> up{243, 230, 217, 204, 191, 178, 166, 153,
                                     140, 127, 114, 101, 88,  75,  62,  49};
    // Going down, 243.5 + 5 x 12.9 = 308 is drawn on 307, and 243.5 + 15 x 12.9 = 437 on 436, for
    // the same drift as going up.
    constexpr std::array<int, 16> down{243, 256, 269, 282, 295, 307, 320, 333,
                                       346, 359, 372, 385, 398, 411, 424, 436};
    // The exact plot edges 50 and 437 stay empty, because the drift puts the outermost grid rows
    // on 49 and 436.
    EXPECT_EQ(b.pixel(50, kFreeColumn), kWhite);
    EXPECT_EQ(b.pixel(437, kFreeColumn), kWhite);
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(b.pixel(up[k], kFreeColumn), kGrey) << "up " << k;
        EXPECT_EQ(b.pixel(down[k], kFreeColumn), kGrey) << "down " << k;
        // Six rows off a grid row lands between it and its neighbour, which lies 12 or 13 rows
        // away.
        EXPECT_EQ(b.pixel(up[k] + 6, kFreeColumn), kWhite) << "between " << k;
        EXPECT_EQ(b.pixel(down[k] - 6, kFreeColumn), kWhite) << "between " << k;
        // Each grid row has its value label, 5 rows above it, at column 35.
        EXPECT_GT(countColour(b, kLabelGrey, up[k] - 5, 35, up[k] + 6, 85), 0) << "label up " << k;
        EXPECT_GT(countColour(b, kLabelGrey, down[k] - 5, 35, down[k] + 6, 85), 0) << "label down " << k;
    }
    // Nothing of the value labels reaches left of column 35 anywhere between row 45 and row 437.
    EXPECT_EQ(countColour(b, kLabelGrey, 45, 0, 437, 34), 0) << "labels start at column 35";
    // No sixteenth step is drawn beyond the outermost rows on either side.
    EXPECT_EQ(b.pixel(up[15] - 1, kFreeColumn), kWhite);
    EXPECT_EQ(b.pixel(down[15] + 1, kFreeColumn), kWhite);
}

TEST(GraphOfTheCubic, EverySecondSampleHasAGreyLineAndNoVerticalAxis)
{
    // kColumnsOf40Samples is indexed from 0, while j counts samples from 1. The grey lines stand
    // on the even samples, run from row 40 to row 437, and each has its x label in rows 443 to 456
    // beneath it.
    const Bitmap& b = cubicGraph().result.bitmap;
    const auto& columns = kColumnsOf40Samples;
    for (std::size_t j = 1; j <= 40; ++j) {
        const Rgb expected = j % 2 == 0 ? kGrey : kWhite;
        EXPECT_EQ(b.pixel(kFreeRow, columns[j - 1]), expected) << "sample " << j;
        if (j % 2 == 0) {
            EXPECT_EQ(b.pixel(437, columns[j - 1]), kGrey) << "from the bottom less depth, " << j;
            EXPECT_EQ(b.pixel(40, columns[j - 1]), kGrey) << "to the top less 5, " << j;
            EXPECT_GT(countColour(b, kLabelGrey, 443, columns[j - 1] - 8, 456, columns[j - 1] + 20), 0) << j;
        }
    }
    // A black vertical line stands only on a labelled sample whose label reads 0, as the second
    // GraphLabelEvery case shows. Here the 0.0 sample has odd j, so it gets none.
    EXPECT_EQ(countColour(b, kBlack, kFreeRow, 0, kFreeRow, 639), 0) << "x = 0 is sample 21, not labelled";
}

TEST(GraphOfTheCubic, CurveInTheSeriesColourAndNoScaleOnlyCurve)
{
    const Graph g = cubicGraph();
    const Bitmap& b = g.result.bitmap;
    // positions[1] is the drawn curve and positions[0] is the scale-only series. The probe checks
    // the first sample's pixel, then looks near the midpoint of the first segment to see that the
    // two points are joined.
    const auto& first = *g.result.positions[1][0];
    const auto& second = *g.result.positions[1][1];
    EXPECT_EQ(b.pixel(static_cast<int>(first.row), static_cast<int>(first.column)), kSeries1);
    const double midRow = (first.row + second.row) / 2;
    const double midColumn = (first.column + second.column) / 2;
    EXPECT_GT(countColour(b, kSeries1, static_cast<int>(midRow) - 1, static_cast<int>(midColumn) - 1,
                          static_cast<int>(midRow) + 1, static_cast<int>(midColumn) + 1),
              0);
    // The scale-only series sets the scale but leaves no pixel.
    EXPECT_EQ(countColour(b, kScaleOnly, 0, 0, 479, 639), 0);
    // Title 1 in its rows and colour; no title 2.
    EXPECT_GT(countColour(b, kSeries1, 10, 86, 24, 300), 10);
    // The empty title 2 and a curve in kSeries1 leave no kSeries2 pixel anywhere.
    EXPECT_EQ(countColour(b, kSeries2, 0, 0, 479, 639), 0);
}

TEST(GraphOfTheCubic, TitlesTakeTheirOwnColoursWhateverTheSeriesColours)
{
    const GraphSamples s = cubicSamples();
    // Every series is red, yet title 1 is found in kSeries1 in rows 10 to 24 and title 2 in
    // kSeries2 in rows 25 to 41. Title 1 does not spill into title 2's rows.
    const GraphResult r = GRAPHCREATE(
        request(seriesOf({s.scaleOnly, s.values, s.values}, {kRed, kRed, kRed}), s.labels, {"Y1=x", "Y2=x"}));
    EXPECT_GT(countColour(r.bitmap, kSeries1, 10, 86, 24, 200), 5);
    EXPECT_GT(countColour(r.bitmap, kSeries2, 25, 86, 41, 200), 5);
    EXPECT_EQ(countColour(r.bitmap, kSeries1, 25, 86, 41, 200), 0);
}

// ---- edge cases ---------------------------------------------------------------------------

TEST(GraphEdge, AllValuesZeroCollapseTheGridOnRow50AndGiveNoPositions)
{
    // Values of zero are finite, yet an all-zero scale returns an empty position for every sample
    // of both series.
    const GraphResult r = draw({constantSeries(40, 0), constantSeries(40, 0)}, labelsFromMinus2By01());
    ASSERT_EQ(r.positions.size(), 2u);
    for (const auto& series : r.positions) {
        ASSERT_EQ(series.size(), 40u);
        for (const auto& position : series)
            EXPECT_FALSE(position);
    }
    const Bitmap& b = r.bitmap;
    EXPECT_EQ(b.pixel(50, kFreeColumn), kGrey);
    // Column kFreeColumn from row 46 down to 478 holds exactly one grey pixel, which is row 50.
    EXPECT_EQ(countColour(b, kGrey, 46, kFreeColumn, 478, kFreeColumn), 1) << "one grid row only";
    EXPECT_EQ(countColour(b, kBlack, 50, 84, 50, 608), 0) << "no horizontal axis";
    EXPECT_GT(countColour(b, kLabelGrey, 45, 35, 56, 85), 0) << "the label 0.00 at row 45";
    EXPECT_EQ(countColour(b, kLabelGrey, 57, 0, 442, 639), 0);
    EXPECT_EQ(countColour(b, kSeries1, 45, 0, 479, 639), 0) << "no curve";
    // The vertical grid does not depend on the values, so sample 2's line still crosses kFreeRow.
    EXPECT_EQ(b.pixel(kFreeRow, kColumnsOf40Samples[1]), kGrey) << "vertical grid as usual";
}

TEST(GraphEdge, AllValuesAtOrAboveZeroPutZeroOnTheBottomRow)
{
    // x^2 at x = 0.0, 0.1, ..., 2.0; no value below 0, so the scale-only series holds 0.
    const std::vector<DECNUM> squares =
        seriesOfValues({0,    0.01, 0.04, 0.09, 0.16, 0.25, 0.36, 0.49, 0.64, 0.81, 1,
                        1.21, 1.44, 1.69, 1.96, 2.25, 2.56, 2.89, 3.24, 3.61, 4});
    // With nothing below zero, the zero row is the bottom row 438. The value 0 of sample 1
    // therefore sits at 438 - 1 = 437, and the grid only goes up from there.
    const GraphResult r = draw({constantSeries(21, 0), squares}, xLabels(0, 21, 1));
    ASSERT_TRUE(r.positions[1][0]);
    EXPECT_NEAR(r.positions[1][0]->row, 437, 1e-9) << "zero row 438, less depth";
    const Bitmap& b = r.bitmap;
    EXPECT_EQ(b.pixel(437, kFreeColumn), kGrey);
    EXPECT_EQ(countColour(b, kGrey, 438, kFreeColumn, 478, kFreeColumn), 0) << "no grid below row 437";
    // The zero row falls on the bottom edge, so no black axis starts at column 84.
    EXPECT_EQ(b.pixel(437, 84), kWhite) << "no horizontal axis";
}

TEST(GraphEdge, MinusOnePointZeroTwoToZeroWithScaleOnlyOne)
{
    // Values run from -1.02 at sample 0 up to 0 at sample 39.
    std::vector<DECNUM> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(DECNUM::fromDouble(-1.02 * (39 - i) / 39));
    // The top stands for the scale-only 1 and the bottom for -1.25, the bound DETMAXVAL gives for
    // 1.02. That makes 387 rows over 2.25 units, or 172 rows a unit, with the zero row at 223. So
    // -1.02 lands on 223 + 175.44 - 1 = 397.44 and 1 lands on 223 - 172 - 1 = 50.
    const GraphResult r = draw({constantSeries(40, 1.0), values}, labelsFromMinus2By01());
    ASSERT_TRUE(r.positions[1][0]);
    EXPECT_NEAR(r.positions[1][0]->row, 397.44, 1e-9);
    EXPECT_NEAR(r.positions[0][0]->row, 50, 1e-9);
    const Bitmap& b = r.bitmap;
    // Up: 12 steps of 0.0833 reach 1.00 at a computed 49.999..., drawn on row 49.
    EXPECT_EQ(b.pixel(49, kFreeColumn), kGrey);
    EXPECT_EQ(b.pixel(50, kFreeColumn), kWhite);
    EXPECT_EQ(countColour(b, kGrey, 41, kFreeColumn, 48, kFreeColumn), 0) << "no 13th step up";
    // Down: 15 steps reach -1.25 at 436.99..., drawn on row 436.
    EXPECT_EQ(b.pixel(436, kFreeColumn), kGrey);
    EXPECT_EQ(b.pixel(437, kFreeColumn), kWhite);
    EXPECT_EQ(b.pixel(222, 84), kBlack) << "axis on zero row - 1";
    EXPECT_EQ(b.pixel(222, kFreeColumn), kBlack);
}

// largest is the single sample above zero, and lineAtK15 tells whether the top grid row and its
// label are expected. Each case's bound is noted beside it.
struct TopStepCase {
    double largest;
    bool lineAtK15;
};

// gtest uses these PrintTo overloads to name a failing parameter.
void PrintTo(const TopStepCase& c, std::ostream* out)
{
    *out << "largest " << c.largest;
}

class GraphTopStep : public ::testing::TestWithParam<TopStepCase>
{
};

// 15 x (bound / 15) may compute above the bound, and then the top line and label are missing.
TEST_P(GraphTopStep, LineAndLabelForK15OnlyWhenTheProductStaysWithinTheBound)
{
    const TopStepCase& c = GetParam();
    // All other samples and the scale-only series are 0, so the zero row is the bottom and the
    // grid only climbs.
    std::vector<DECNUM> values = constantSeries(40, 0.0);
    values[5] = DECNUM::fromDouble(c.largest);
    const GraphResult r = draw({constantSeries(40, 0.0), values}, labelsFromMinus2By01());
    // Up from row 437 by steps of 387 / 15 = 25.8 added up: k = 14 on row 75, k = 15 on row 49.
    constexpr int kRow14 = 75;
    constexpr int kRow15 = 49;
    const Bitmap& b = r.bitmap;
    EXPECT_EQ(b.pixel(kRow14, kFreeColumn), kGrey);
    EXPECT_EQ(b.pixel(kRow15, kFreeColumn), c.lineAtK15 ? kGrey : kWhite);
    EXPECT_EQ(countColour(b, kLabelGrey, kRow15 - 5, 35, kRow15 + 6, 85) > 0, c.lineAtK15);
}

INSTANTIATE_TEST_SUITE_P(Bounds, GraphTopStep,
                         ::testing::Values(TopStepCase{990, false},  // bound 1000
                                           TopStepCase{7.7, false},  // 7.75
                                           TopStepCase{240, false},  // 250
                                           TopStepCase{3900, false}, // 4000
                                           TopStepCase{16, true},    // 17.5
                                           TopStepCase{10, true},    // 10
                                           TopStepCase{1.2, true})); // 1.25

struct LabelEveryCase {
    const char* what;
    int firstLabel; // the labels are xLabels(firstLabel, count, decimals, step)
    int count;
    int decimals;
    int step;
    std::vector<int> lineColumns; // the columns of the labelled samples
    int blackColumn;              // the one of them whose label reads 0, or -1
};

void PrintTo(const LabelEveryCase& c, std::ostream* out)
{
    *out << c.what;
}

class GraphLabelEvery : public ::testing::TestWithParam<LabelEveryCase>
{
};

TEST_P(GraphLabelEvery, VerticalLinesStandAtMultiplesOfTheLabelStep)
{
    const LabelEveryCase& c = GetParam();
    const auto n = static_cast<std::size_t>(c.count);
    const GraphResult r = draw({constantSeries(n, 1.0), constantSeries(n, -1.0)},
                               xLabels(c.firstLabel, c.count, c.decimals, c.step));
    // Every column is expected white except the listed ones, and the sample whose label reads 0 is
    // expected black. Only the plot area, columns 86 to 608, is compared.
    std::vector<Rgb> expected(640, kWhite);
    for (int column : c.lineColumns)
        expected[static_cast<std::size_t>(column)] = column == c.blackColumn ? kBlack : kGrey;
    for (int column = 86; column <= 608; ++column) {
        const Rgb got = r.bitmap.pixel(kFreeRow, column);
        EXPECT_EQ(isLine(got) ? got : kWhite, expected[column]) << c.what << ", column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, GraphLabelEvery,
    ::testing::Values(LabelEveryCase{"40 labels of 4 characters (-2.0 to 1.9): every 2nd",
                                     -20,
                                     40,
                                     1,
                                     1,
                                     {111, 136, 162, 187, 213, 238, 264, 289, 315, 340,
                                      366, 391, 417, 442, 467, 493, 518, 544, 569, 595},
                                     -1},
                      LabelEveryCase{"21 labels of 4 characters (-2.0 to 2.0 by 0.2): every one, 0.0 black",
                                     -20,
                                     21,
                                     1,
                                     2,
                                     {109, 133, 157, 180, 204, 228, 252, 275, 299, 323, 347,
                                      370, 394, 418, 441, 465, 489, 513, 536, 560, 584},
                                     347},
                      LabelEveryCase{"1001 labels of 5 characters (0.00 to 10.00): every 51st",
                                     0,
                                     1001,
                                     2,
                                     1,
                                     {112, 139, 165, 192, 218, 245, 271, 298, 325, 351, 378, 404, 431, 457,
                                      484, 511, 537, 564, 590},
                                     -1}));

// With vertical lines off, axis is whether a black line at x = 0 is expected, and axisColumn is
// where it falls.
struct AxisCase {
    const char* what;
    int firstLabel; // in tenths: the labels are xLabels(firstLabel, 40, 1)
    bool axis;
    double axisColumn;
};

void PrintTo(const AxisCase& c, std::ostream* out)
{
    *out << c.what;
}

class GraphVerticalLinesOff : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(GraphVerticalLinesOff, AtMostOneExtrapolatedAxisAndNoXLabels)
{
    const AxisCase& c = GetParam();
    // Grid rows stay on; only the vertical lines and their labels are turned off.
    const GraphResult r =
        draw({constantSeries(40, 1.0), constantSeries(40, -1.0)}, xLabels(c.firstLabel, 40, 1), true, false);
    const Bitmap& b = r.bitmap;
    const int blackInFreeRow = countColour(b, kBlack, kFreeRow, 0, kFreeRow, 639);
    EXPECT_EQ(countColour(b, kGrey, kFreeRow, 0, kFreeRow, 639), 0) << "no grey vertical lines";
    EXPECT_EQ(countColour(b, kLabelGrey, 443, 0, 478, 639), 0) << "no x labels";
    if (c.axis) {
        EXPECT_EQ(blackInFreeRow, 1);
        // The column is truncated the way the sample columns are.
        const int column = static_cast<int>(c.axisColumn);
        EXPECT_EQ(b.pixel(kFreeRow, column), kBlack);
        EXPECT_EQ(b.pixel(40, column), kBlack) << "from the top less 5";
        EXPECT_EQ(b.pixel(443, column), kBlack) << "to the bottom plus 5";
    } else {
        EXPECT_EQ(blackInFreeRow, 0);
    }
}

// With labels -2.0 to 1.9, x = 0 is sample 20, at 86 + 21 x 522/41 = 353.4. With labels -6.0 to
// -3.1, x = 0 would lie 60 steps right of the first sample, beyond the plot area.
INSTANTIATE_TEST_SUITE_P(Axis, GraphVerticalLinesOff,
                         ::testing::Values(AxisCase{"first label -2.0: the axis where x = 0 falls", -20, true,
                                                    86 + 21 * 522.0 / 41},
                                           AxisCase{"first label 0.0: the axis one spacing left of sample 2",
                                                    0, true, 86 + 522.0 / 41},
                                           AxisCase{"first label above 0: no axis", 5, false, 0},
                                           AxisCase{"every x below 0: the axis falls outside the picture",
                                                    -60, false, 0}));

// Without value labels, the plot area widens to start at 36. The 40 samples then share 572/41
// columns each up to 608, and the axis starts at 34.
TEST(GraphEdge, HorizontalLinesOffMoveTheLeftEdgeTo36)
{
    const GraphSamples s = cubicSamples();
    const GraphResult r = draw({s.scaleOnly, s.values}, s.labels, false, true);
    ASSERT_TRUE(r.positions[1][0]);
    EXPECT_NEAR(r.positions[1][0]->column, 36 + 572.0 / 41, 1e-9);
    const Bitmap& b = r.bitmap;
    EXPECT_EQ(countColour(b, kLabelGrey, 45, 0, 438, 639), 0) << "no value labels";
    EXPECT_EQ(countColour(b, kGrey, 50, kFreeColumn, 437, kFreeColumn), 0) << "no grid rows";
    EXPECT_EQ(b.pixel(243, 34), kBlack) << "the axis starts at left - 2";
    EXPECT_EQ(b.pixel(243, 33), kWhite);
    // The title starts at the left edge.
    int firstInk = 640;
    // The leftmost title-1 pixel in the title rows 10 to 24 must fall within 36 to 39.
    for (int row = 10; row < 25; ++row)
        for (int column = 0; column < 640; ++column)
            if (b.pixel(row, column) == kSeries1)
                firstInk = std::min(firstInk, column);
    EXPECT_GE(firstInk, 36);
    EXPECT_LE(firstInk, 39);
}

TEST(GraphEdge, OneDrawnSeriesAndTheScaleOnlySeriesNeverDrawn)
{
    const GraphSamples s = cubicSamples();
    // The scale-only series carries red, and the red count shows it is never drawn even with a pen
    // 3 wide.
    GraphRequest q = request(seriesOf({s.scaleOnly, s.values}, {kRed, kSeries2}), s.labels);
    q.penWidth = 3;
    const GraphResult r = GRAPHCREATE(q);
    EXPECT_EQ(countColour(r.bitmap, kRed, 0, 0, 479, 639), 0);
    EXPECT_GT(countColour(r.bitmap, kSeries2, 45, 86, 437, 608), 200);
    EXPECT_EQ(countColour(r.bitmap, kSeries1, 0, 0, 479, 639), 0) << "empty titles draw nothing";
    // The scale-only series still gets positions, although it is never drawn.
    ASSERT_TRUE(r.positions[0][3]);
}

TEST(GraphEdge, SegmentsAreDrawnPairByPairSoALaterPairCoversAnEarlierSeries)
{
    // 200 samples 2.6 pixels apart. Series 3 falls steeply from sample 1 to sample 2 and runs low;
    // series 2 runs flat through the middle of that fall. Pair 2 of series 2 comes after pair 1 of
    // series 3 and covers it where they meet.
    const std::size_t n = 200;
    // Both grids are off, so the picture holds just the two curves. The scale-only series of zeros
    // adds nothing to the range.
    std::vector<DECNUM> flat = constantSeries(n, 0.0);
    std::vector<DECNUM> falling = constantSeries(n, -10.0);
    falling[0] = DECNUM::fromDouble(10.0);
    GraphRequest q =
        request(seriesOf({constantSeries(n, 0.0), flat, falling}, {kScaleOnly, kSeries1, kSeries2}),
                xLabels(0, 200, 2));
    q.gridLines = {.horizontal = false, .vertical = false};
    q.penWidth = 5;
    const GraphResult r = GRAPHCREATE(q);
    // positions[1][1] is where the flat series meets the steep first segment of the falling
    // series. Drawn later, the flat series' second pair leaves its own colour on top there.
    const GraphPosition joint = *r.positions[1][1];
    EXPECT_EQ(r.bitmap.pixel(static_cast<int>(joint.row), static_cast<int>(joint.column)), kSeries1);
    // Far from the joint, where no later pair of series 2 reaches, series 3 stays on top.
    const GraphPosition low = *r.positions[2][100];
    EXPECT_EQ(r.bitmap.pixel(static_cast<int>(low.row), static_cast<int>(low.column)), kSeries2);
}

// ---- values that are not finite ---------------------------------------------------------

TEST(GraphNotFinite, SamplesGetEmptyPositionsAndTheFiniteOnesKeepTheirPlaces)
{
    // The values start from the full cubic, so every finite sample can be compared with the
    // unchanged picture.
    const Graph g = cubicGraph();
    std::vector<DECNUM> values = g.samples.values;
    values[4] = DECNUM::fromDouble(kInf);
    values[6] = DECNUM::fromDouble(kNaN);
    values[8] = DECNUM::fromDouble(-kInf);
    const GraphResult r = draw({g.samples.scaleOnly, values}, g.samples.labels);
    ASSERT_EQ(r.positions.size(), 2u);
    ASSERT_EQ(r.positions[1].size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        if (i == 4 || i == 6 || i == 8) {
            EXPECT_FALSE(r.positions[1][i]) << i;
        } else {
            ASSERT_TRUE(r.positions[1][i]) << i;
            EXPECT_EQ(*r.positions[1][i], *g.result.positions[1][i]) << i;
        }
        // The scale-only positions match those of the full graph, so the not-finite values leave
        // the scale as it was.
        EXPECT_EQ(r.positions[0][i], g.result.positions[0][i]) << i;
    }
    // No segment reaches the missing samples: the picture differs from the full one only there.
    const auto& columns = kColumnsOf40Samples;
    // Samples 3 to 9 all lie on segments that touch sample 4, 6 or 8, so no curve is drawn between
    // them. The two-column margins keep the ends of the drawn segments out of the count.
    EXPECT_EQ(countColour(r.bitmap, kSeries1, 45, columns[3] + 2, 437, columns[9] - 2), 0);
    EXPECT_GT(countColour(r.bitmap, kSeries1, 45, columns[10], 437, columns[20]), 0);
}

TEST(GraphNotFinite, OnlyNotFiniteValuesEndWithEmptyPositions)
{
    // The scale-only series is NaN too, so no finite value sets a scale, and the grid collapses
    // onto row 50 as it does for all zeros.
    std::vector<DECNUM> values = constantSeries(40, kNaN);
    values[3] = DECNUM::fromDouble(kInf);
    values[9] = DECNUM::fromDouble(-kInf);
    const GraphResult r = draw({constantSeries(40, kNaN), values, values}, labelsFromMinus2By01());
    ASSERT_EQ(r.positions.size(), 3u);
    for (const auto& series : r.positions) {
        ASSERT_EQ(series.size(), 40u);
        for (const auto& position : series)
            EXPECT_FALSE(position);
    }
    EXPECT_EQ(r.bitmap.pixel(50, kFreeColumn), kGrey) << "the scale of no values";
}

// ---- the scale functions ----------------------------------------------------------------

struct BoundCase {
    double value, bound;
};

void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.value << " -> " << c.bound;
}

class Detmaxval : public ::testing::TestWithParam<BoundCase>
{
};

// DETMAXVAL rounds the magnitude up to the next multiple of a quarter of its leading power of ten.
// For 16 the unit is 10 and the quarter 2.5, so the result is 17.5. For 12345.6 the quarter is
// 2500, giving 12500. A value already on a quarter, such as 4 or 0.03, is returned unchanged.
TEST_P(Detmaxval, RaisesToTheNextQuarterOfTheLeadingUnit)
{
    EXPECT_DOUBLE_EQ(DETMAXVAL(GetParam().value), GetParam().bound);
    EXPECT_DOUBLE_EQ(DETMAXVAL(-GetParam().value), GetParam().bound) << "works on the magnitude";
}

INSTANTIATE_TEST_SUITE_P(Values, Detmaxval,
                         ::testing::Values(BoundCase{3.7, 3.75}, BoundCase{12, 12.5}, BoundCase{16, 17.5},
                                           BoundCase{4, 4}, BoundCase{1, 1}, BoundCase{2.5, 2.5},
                                           BoundCase{9.9, 10}, BoundCase{99, 100}, BoundCase{0.999, 1},
                                           BoundCase{1.02, 1.25}, BoundCase{0.03, 0.03},
                                           BoundCase{12345.6, 12500}, BoundCase{990, 1000},
                                           BoundCase{1.23e10, 1.25e10}, BoundCase{1.25e10, 1.25e10}));

TEST(DetmaxvalNotFinite, EndsAtOnce)
{
    EXPECT_TRUE(std::isnan(DETMAXVAL(kNaN)));
    // Both infinities give positive infinity, the same as finite values, whose bound is always of
    // the magnitude.
    EXPECT_EQ(DETMAXVAL(kInf), kInf);
    EXPECT_EQ(DETMAXVAL(-kInf), kInf);
}

TEST(DetmaxvalTiny, TheSmallestDoublesGiveAPositiveBound)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_GT(DETMAXVAL(tiny), 0);
    EXPECT_TRUE(std::isfinite(DETMAXVAL(tiny)));
    // 1e-300 already lies on a quarter of its leading unit, so it comes back unchanged.
    EXPECT_DOUBLE_EQ(DETMAXVAL(1e-300), 1e-300);
}

TEST(GraphNotFinite, AScaleOfTheSmallestDoublesGivesNoRowsThatAreNotNumbers)
{
    // The one tiny sample makes the scale that of the smallest double. The rows found from it must
    // still be finite.
    std::vector<DECNUM> values = constantSeries(40, 0.0);
    values[2] = DECNUM::fromDouble(std::numeric_limits<double>::denorm_min());
    const GraphResult r = draw({constantSeries(40, 0.0), values}, labelsFromMinus2By01());
    for (const auto& series : r.positions)
        for (const auto& position : series)
            if (position) {
                EXPECT_TRUE(std::isfinite(position->row));
                EXPECT_TRUE(std::isfinite(position->column));
            }
}

TEST(Nmax, IsTheLengthOfTheLongestSeries)
{
    // An empty list has length 0. In the last case the lengths are 3, 7 and 0, giving 7.
    EXPECT_EQ(NMAX({}), 0u);
    EXPECT_EQ(NMAX(seriesOf({constantSeries(40, 1), constantSeries(40, 2), constantSeries(40, 3)},
                            {kRed, kRed, kRed})),
              40u);
    EXPECT_EQ(NMAX(seriesOf({constantSeries(3, 1), constantSeries(7, 2), {}}, {kRed, kRed, kRed})), 7u);
}

// ---- the file -----------------------------------------------------------------------------

TEST(GraphFile, TheReturnedPictureWritesAsTheBmpThatReadsBackTheSame)
{
    QTemporaryDir dir;
    const GraphSamples s = cubicSamples();
    const std::string file = dir.filePath("graph.bmp").toStdString();
    GraphRequest q =
        request(seriesOf({s.scaleOnly, s.values}, {kScaleOnly, kSeries1}), s.labels, {"Y1=x^3-3x^2+4", ""});
    q.penWidth = 2;
    const GraphResult r = GRAPHCREATE(q);
    EXPECT_TRUE(BT_BITMAPSAVEFILE(r.bitmap, file));
    // 921654 bytes is the 54-byte BMP header plus 640 x 480 pixels of 3 bytes each. Rows of 1920
    // bytes are already a multiple of 4, so they need no padding.
    EXPECT_EQ(QFileInfo(QString::fromStdString(file)).size(), 921654);
    EXPECT_TRUE(samePixels(QImage(QString::fromStdString(file), "BMP"), r.bitmap.image()));
}

TEST(GraphFile, DrawingWritesNoFileOfItsOwn)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The working folder is changed to an empty temporary one, so any file the renderer wrote
    // without being asked would show up there.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const GraphSamples s = cubicSamples();
    const GraphResult r =
        GRAPHCREATE(request(seriesOf({s.scaleOnly, s.values}, {kScaleOnly, kSeries1}), s.labels));
    // Restored before any expectation runs, so the other tests keep the original working folder.
    QDir::setCurrent(before);
    EXPECT_EQ(r.bitmap.width(), 640);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(GraphFile, AnUnwritableFolderStillLeavesThePictureAndThePositions)
{
    const GraphSamples s = cubicSamples();
    const GraphResult r =
        GRAPHCREATE(request(seriesOf({s.scaleOnly, s.values}, {kScaleOnly, kSeries1}), s.labels));
    // The failed save returns false and leaves the returned bitmap and positions as they were.
    EXPECT_FALSE(BT_BITMAPSAVEFILE(r.bitmap, "/nonexistent-folder/xxx.bmp"));
    EXPECT_EQ(r.bitmap.width(), 640);
    ASSERT_TRUE(r.positions[1][0]);
    EXPECT_NEAR(r.positions[1][0]->row, 420.41428571428571, 1e-9);
}

} // namespace
} // namespace curvix
