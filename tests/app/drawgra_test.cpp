// The plotting core without widgets: checks and their order, x texts, step decimals, row
// numbers, sampling walks, values, the scale-only series and the series list; then the plot
// command on the real main window: typed requests, the button, the boxes, table and picture.

#include "app/drawgra.h"

#include "formula/compiledformula.h"
#include "formula/formulaeval.h"
#include "formula/mathfun.h"
#include "tests/support/wingrawindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace curvix
{
namespace
{

// Every bound, step and sample in these tests is built with two decimals; the walks below show
// that the formula sees x with exactly these two decimals.
DECNUM two(double v)
{
    return DECNUM::fromDouble(v, 2);
}

// Formula 2 defaults to the empty text, so a one-formula request leaves the second formula absent.
PlotRequest request(double lower, double upper, double step, std::string f1, std::string f2 = {})
{
    PlotRequest r;
    r.lower = two(lower);
    r.upper = two(upper);
    r.step = two(step);
    r.formula1 = std::move(f1);
    r.formula2 = std::move(f2);
    return r;
}

// One recorded call of the message-box seam. The refusals below expect an empty button list and
// style 2.
struct Box {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    int style = 0;
};

// The message box seam: every call is recorded, none is shown.
struct Recorder {
    // Every call in the order it came; a test clears this list to expect exactly one box per
    // request.
    std::vector<Box> boxes;
    // The lambda captures this, so the Recorder must outlive every check that holds the returned
    // function. Each call answers 2.
    MessageBoxFn fn()
    {
        return [this](const std::string& title, const std::string& text,
                      const std::vector<std::string>& buttons, int style) {
            boxes.push_back({title, text, buttons, style});
            return 2;
        };
    }
};

// Checks the request and then samples it with the default colours of a fresh AppState. On a
// refusal it records a failure that shows the first box's text and returns an empty SampledPlot.
SampledPlot sample(const PlotRequest& r, AngleUnit angleUnit = AngleUnit::Radians)
{
    Recorder recorder;
    const std::optional<CheckedPlot> plot = checkPlotRequest(r, "Curvix-QR", recorder.fn());
    EXPECT_TRUE(plot.has_value()) << (recorder.boxes.empty() ? "" : recorder.boxes.front().text);
    if (!plot)
        return {};
    return samplePlot(*plot, angleUnit, AppState{}.ACLRGRA);
}

// Takes one column of every table row: 0 is the row number, 1 the x text, 2 Y1 and 3 Y2.
std::vector<std::string> column(const SampledPlot& s, int index)
{
    std::vector<std::string> texts;
    for (const GridRow& row : s.rows)
        texts.push_back(row[static_cast<std::size_t>(index)]);
    return texts;
}

// ---- texts ------------------------------------------------------------------------------------

struct XTextCase {
    double x;
    // The number of decimals of the step; x is shown rounded to this many.
    int ndc;
    const char* text;
};

class XText : public ::testing::TestWithParam<XTextCase>
{
};

TEST_P(XText, ShowsTheSampleRoundedToTheStepsDecimals)
{
    const XTextCase& c = GetParam();
    EXPECT_EQ(xText(two(c.x), c.ndc), c.text) << c.x << " with " << c.ndc;
}

// Halves round away from zero (0.25 with one decimal shows "0.3"). Zero and -0.4 show no minus
// sign. The asterisk cases fill the width of the integer part as it was before rounding: 9.6 gives
// "*", 99.5 gives "**".
INSTANTIATE_TEST_SUITE_P(
    Samples, XText,
    ::testing::Values(XTextCase{-2.0, 1, "-2.0"}, XTextCase{1.9, 1, "1.9"}, XTextCase{0.0, 1, "0.0"},
                      XTextCase{0.33, 1, "0.3"}, XTextCase{1.83, 1, "1.8"}, XTextCase{0.25, 1, "0.3"},
                      XTextCase{9.99, 2, "9.99"}, XTextCase{10.0, 2, "10.00"}, XTextCase{-0.05, 2, "-0.05"},
                      // Step decimals 0: a positive x that carries into one more digit overflows.
                      XTextCase{0.6, 0, "1"}, XTextCase{8.6, 0, "9"}, XTextCase{9.6, 0, "*"},
                      XTextCase{99.5, 0, "**"}, XTextCase{10.6, 0, "11"},
                      // Negative x have the room for the carry.
                      XTextCase{-9.6, 0, "-10"}, XTextCase{-0.5, 0, "-1"}, XTextCase{-99.5, 0, "-100"},
                      XTextCase{-0.4, 0, "0"}));

struct StepCase {
    double step;
    int ndc;
};

class StepDecimals : public ::testing::TestWithParam<StepCase>
{
};

// The count is 0 when both decimal digits are zero (1.0, 100), 1 when only the hundredths digit is
// zero (0.5, 2.3), and 2 otherwise (0.25, 1.01).
TEST_P(StepDecimals, FollowTheTwoDecimalDigitsOfTheStep)
{
    EXPECT_EQ(decimalsOfStep(two(GetParam().step)), GetParam().ndc) << GetParam().step;
}

INSTANTIATE_TEST_SUITE_P(Steps, StepDecimals,
                         ::testing::Values(StepCase{1.0, 0}, StepCase{5.0, 0}, StepCase{100.0, 0},
                                           StepCase{0.1, 1}, StepCase{0.5, 1}, StepCase{2.3, 1},
                                           StepCase{0.25, 2}, StepCase{0.05, 2}, StepCase{1.01, 2}));

// This matters because a request of exactly 1000 steps gives 1001 rows, and the last two of them
// show "***".
TEST(RowNumber, IsRightAlignedInThreeCharactersAndStarredFromThousand)
{
    EXPECT_EQ(rowNumberText(1), "  1");
    EXPECT_EQ(rowNumberText(40), " 40");
    EXPECT_EQ(rowNumberText(999), "999");
    EXPECT_EQ(rowNumberText(1000), "***");
    EXPECT_EQ(rowNumberText(1001), "***");
}

TEST(FormulaPresence, OnlyBlanksTabsAndLineEndsCountAsAbsent)
{
    EXPECT_FALSE(formulaPresent(""));
    EXPECT_FALSE(formulaPresent(" \t\r\n "));
    EXPECT_TRUE(formulaPresent(" x "));
    // A vertical tab is not among the blanks that mark a field as empty, so "\v" counts as a
    // formula.
    EXPECT_TRUE(formulaPresent("\v"));
}

// ---- checks -----------------------------------------------------------------------------------

struct CheckCase {
    const char* what;
    PlotRequest request;
    const char* message; ///< nullptr: accepted
};

// gtest names a failing case by its what text.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.what;
}

class Checks : public ::testing::TestWithParam<CheckCase>
{
};

// A refused request shows exactly one box, titled with the name passed in, with no buttons and
// style 2. An accepted one shows none.
TEST_P(Checks, RefuseWithTheFirstFailingChecksMessageOnly)
{
    const CheckCase& c = GetParam();
    Recorder recorder;
    const std::optional<CheckedPlot> plot = checkPlotRequest(c.request, "Curvix-QR", recorder.fn());
    if (!c.message) {
        EXPECT_TRUE(plot.has_value());
        EXPECT_TRUE(recorder.boxes.empty());
        return;
    }
    EXPECT_FALSE(plot.has_value());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, c.message);
    EXPECT_EQ(recorder.boxes[0].title, "Curvix-QR");
    EXPECT_TRUE(recorder.boxes[0].buttons.empty());
    EXPECT_EQ(recorder.boxes[0].style, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Checks,
    ::testing::Values(CheckCase{"defaults", request(-2, 2, 0.1, "x^2"), nullptr},
                      CheckCase{"both empty", request(-2, 2, 0.1, "", ""), kNoFormulaMessage},
                      CheckCase{"both blank", request(-2, 2, 0.1, "  \t", " \r\n"), kNoFormulaMessage},
                      // The formulas are checked before the interval.
                      CheckCase{"no formula beats a bad range", request(2, 2, 0, " "), kNoFormulaMessage},
                      CheckCase{"equal bounds", request(1, 1, 0.1, "x"), kBadRangeMessage},
                      CheckCase{"reversed bounds", request(3, 1, 0.1, "x"), kBadRangeMessage},
                      CheckCase{"range before step", request(1, 1, 0, "x"), kBadRangeMessage},
                      CheckCase{"zero step", request(0, 1, 0, "x"), kBadStepMessage},
                      CheckCase{"negative step", request(0, 1, -0.1, "x"), kBadStepMessage},
                      CheckCase{"step as wide as the interval", request(0, 1, 1, "x"), kBadStepMessage},
                      CheckCase{"step wider than the interval", request(0, 1, 2, "x"), kBadStepMessage},
                      CheckCase{"exactly 1000 steps pass", request(0, 10, 0.01, "x"), nullptr},
                      CheckCase{"1000 steps and a hair", request(0, 290, 0.29, "x"), kTooManyStepsMessage},
                      CheckCase{"1001 steps", request(0, 10.01, 0.01, "x"), kTooManyStepsMessage},
                      CheckCase{"only formula 2", request(-2, 2, 0.1, "", "x"), nullptr}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Checks, AnInvalidFormulaIsReportedByItsRewritingAloneAndFormula1First)
{
    Recorder recorder;
    // A bad range too: the formula's refusal ends the command before the range is looked at.
    EXPECT_FALSE(checkPlotRequest(request(1, 1, 0.1, "x+", "x*"), "Curvix-QR", recorder.fn()));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The box text is exactly what rewriteAndCheck gives for that field number, so the test
    // compares against the function itself rather than a fixed text.
    EXPECT_EQ(recorder.boxes[0].text, rewriteAndCheck("x+", 1).message);

    const struct {
        const char* formula1;
        const char* formula2;
        int refused; ///< the field whose rewriting refuses
    } cases[] = {{"x", "x*", 2}, {"x", "(x", 2}, {"5", "", 1}};
    // The boxes are cleared before each case, so the size check counts only that case's box.
    for (const auto& c : cases) {
        recorder.boxes.clear();
        EXPECT_FALSE(
            checkPlotRequest(request(-2, 2, 0.1, c.formula1, c.formula2), "Curvix-QR", recorder.fn()))
            << c.formula1 << " / " << c.formula2;
        ASSERT_EQ(recorder.boxes.size(), 1u);
        // The field number passed to rewriteAndCheck is part of the expected message, which is why
        // the case names the field that refuses.
        EXPECT_EQ(recorder.boxes[0].text,
                  rewriteAndCheck(c.refused == 1 ? c.formula1 : c.formula2, c.refused).message);
    }
}

TEST(Checks, TitlesKeepTheFormulasAsTypedInTheirPlaces)
{
    Recorder recorder;
    // Formula 1 is empty and formula 2 has spaces around it.
    auto plot = checkPlotRequest(request(-2, 2, 0.1, "", " sin(x) "), "Curvix-QR", recorder.fn());
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->titles[0], "");
    // The title is "Y2=" followed by the formula exactly as typed, leading and trailing spaces
    // kept. An absent formula gets an empty title and an empty rewritten text.
    EXPECT_EQ(plot->titles[1], "Y2= sin(x) ");
    EXPECT_TRUE(plot->rewritten1.empty());
    EXPECT_EQ(plot->rewritten2, rewriteAndCheck(" sin(x) ", 2).rewritten);
}

// ---- sampling ---------------------------------------------------------------------------------

TEST(Sampling, DefaultsGiveFortyRowsEndingBeforeTheDriftedUpperBound)
{
    // The x values are a running sum of 0.1 from -2. The sum after the 40th step lands past 2, so
    // the last sample is 1.9 and there are 40 rows rather than 41.
    const SampledPlot s = sample(request(-2, 2, 0.1, "x"));
    EXPECT_EQ(s.NDC, 1);
    ASSERT_EQ(s.rows.size(), 40u);
    std::vector<std::string> expectedX;
    std::vector<std::string> expectedY;
    for (int i = -20; i < 20; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", i / 10.0);
        expectedX.push_back(i == 0 ? "0.0" : text);
        std::snprintf(text, sizeof text, "%.2f", i / 10.0);
        expectedY.push_back(i == 0 ? "0.00" : text);
    }
    // AYVAL, the x labels for the graph, holds the same texts as the table's x column.
    EXPECT_EQ(s.AYVAL, expectedX);
    EXPECT_EQ(column(s, 1), expectedX);
    // The formula "x" gives back what it was handed: x with two decimals.
    EXPECT_EQ(column(s, 2), expectedY);
    EXPECT_EQ(s.rows.front()[0], "  1");
    EXPECT_EQ(s.rows.back()[0], " 40");
    // An absent formula 2 leaves its column as a single blank in every row, not as an empty text.
    EXPECT_EQ(column(s, 3), std::vector<std::string>(40, " "));
}

TEST(Sampling, ExactlyThousandStepsGiveThousandAndOneRows)
{
    // 10 / 0.01 is exactly 1000 steps, so the upper bound 10.00 itself is the 1001st row. The step
    // 0.01 gives two decimals.
    const SampledPlot s = sample(request(0, 10, 0.01, "x"));
    EXPECT_EQ(s.NDC, 2);
    ASSERT_EQ(s.rows.size(), 1001u);
    EXPECT_EQ(s.rows[998][0], "999");
    // Rows 1000 and 1001 (indices 999 and 1000) are the first with a four-digit number, so both
    // are starred.
    EXPECT_EQ(s.rows[999][0], "***");
    EXPECT_EQ(s.rows[1000][0], "***");
    EXPECT_EQ(s.rows[999][1], "9.99");
    EXPECT_EQ(s.rows[1000][1], "10.00");
    // The x labels and every series have one entry per row, including the scale series.
    EXPECT_EQ(s.AYVAL.size(), 1001u);
    for (const GraphSeries& series : s.series)
        EXPECT_EQ(series.values.size(), 1001u);
}

struct WalkCase {
    const char* what;
    PlotRequest request;
    int ndc;
    std::vector<std::string> xTexts;
    std::vector<std::string> seen; ///< what the formula "x" returns: x as it entered
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.what;
}

class Walk : public ::testing::TestWithParam<WalkCase>
{
};

// The displayed x is rounded to the step's decimals, but the formula gets x with two decimals.
// Starting at 0.60 by whole steps, x shows "1" while Y1 is 0.60, and 9.60 shows "*".
TEST_P(Walk, ShowsXWithTheStepsDecimalsWhileTheFormulaSeesTwo)
{
    const WalkCase& c = GetParam();
    const SampledPlot s = sample(c.request);
    EXPECT_EQ(s.NDC, c.ndc);
    EXPECT_EQ(s.AYVAL, c.xTexts);
    EXPECT_EQ(column(s, 1), c.xTexts);
    EXPECT_EQ(column(s, 2), c.seen);
}

// In the half-step case the step 0.5 gives one decimal. The samples are 0.33, 0.83, 1.33 and 1.83,
// shown rounded as 0.3 to 1.8; 2.33 lies past the bound 2.
INSTANTIATE_TEST_SUITE_P(
    Intervals, Walk,
    ::testing::Values(WalkCase{"whole step from 0.60",
                               request(0.6, 12, 1, "x"),
                               0,
                               {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "11", "12"},
                               {"0.60", "1.60", "2.60", "3.60", "4.60", "5.60", "6.60", "7.60", "8.60",
                                "9.60", "10.60", "11.60"}},
                      WalkCase{"whole step below zero",
                               request(-9.6, -5, 1, "x"),
                               0,
                               {"-10", "-9", "-8", "-7", "-6"},
                               {"-9.60", "-8.60", "-7.60", "-6.60", "-5.60"}},
                      WalkCase{"half step from 0.33",
                               request(0.33, 2, 0.5, "x"),
                               1,
                               {"0.3", "0.8", "1.3", "1.8"},
                               {"0.33", "0.83", "1.33", "1.83"}},
                      // The eleventh sum is 0.9999999999999999: sampled, shown 1.0 and evaluated at 1.00.
                      WalkCase{"drift below the bound",
                               request(0, 1, 0.1, "x"),
                               1,
                               {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"},
                               {"0.00", "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80",
                                "0.90", "1.00"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Sampling, ElementSevenMapsToTheFormulaEnginesAngleUnit)
{
    // kAngleDegrees and kAngleRadians are the two stored settings that mean something; 0 and 3
    // show how other values are handled.
    EXPECT_EQ(angleUnitOf(kAngleDegrees), AngleUnit::Degrees);
    EXPECT_EQ(angleUnitOf(kAngleRadians), AngleUnit::Radians);
    // Anything but degrees counts as radians, as in the trigonometric functions themselves.
    EXPECT_EQ(angleUnitOf(0), AngleUnit::Radians);
    EXPECT_EQ(angleUnitOf(3), AngleUnit::Radians);
}

// For each formula and angle unit, each row's Y1 text and decimal count is compared with a fresh
// FORMULAEVAL of the rewritten text, where x is written in as DNTEXT of the two-decimal sample.
TEST(Sampling, ValuesAreThoseOfTheFormulaEvaluatedAfreshWithXWrittenIn)
{
    const std::vector<std::string> formulas = {
        "x^3-3x^2+4",  "Sin(x)+Sin(x/2)+Sin(x/4)", "Abs(Abs(x^2-2x)-3)", "1/x", "x%0.7*e", "Lg(x)+Sqr(x)",
        "2x^0.5/(x+1)"};
    for (const AngleUnit unit : {AngleUnit::Radians, AngleUnit::Degrees}) {
        for (const std::string& f : formulas) {
            const SampledPlot s = sample(request(-3, 3, 0.25, f), unit);
            const std::string rewritten = rewriteAndCheck(f, 1).rewritten;
            // One WarningText collects the warnings over every row of the formula, so its final
            // text must equal CMESS for that whole sampling.
            WarningText warnings;
            ASSERT_EQ(s.ADATA1.size(), s.rows.size()) << f;
            for (std::size_t i = 0; i < s.rows.size(); ++i) {
                // Steps of 0.25 are exact in binary, so -3 + 0.25 * i gives the same x the
                // sampling reached by summing.
                const DECNUM x = two(-3 + 0.25 * static_cast<double>(i));
                const auto afresh = FORMULAEVAL(substituteArgument(rewritten, DNTEXT(x)), unit, warnings);
                ASSERT_TRUE(afresh) << f;
                EXPECT_EQ(s.rows[i][2], DNTEXT(afresh->value)) << f << " at " << DNTEXT(x);
                EXPECT_EQ(s.ADATA1[i].decimals, afresh->value.decimals) << f << " at " << DNTEXT(x);
            }
            EXPECT_EQ(s.CMESS, warnings.text()) << f;
        }
    }
}

// The series list is [scale series, formula 2], so formula 2 is series 1. ADATA1 and the Y1 column
// stay empty, and the first Y2 is (-2)^2 = 4.00.
TEST(Sampling, OnlyFormula2GivesTheScaleSeriesAndItsValuesInItsColour)
{
    const AppState state;
    const SampledPlot s = sample(request(-2, 2, 0.1, "", "x^2"));
    ASSERT_EQ(s.series.size(), 2u);
    EXPECT_EQ(s.series[1].values.size(), 40u);
    EXPECT_TRUE(s.ADATA1.empty());
    EXPECT_EQ(s.series[0].colour, kScaleSeriesColour);
    EXPECT_EQ(s.series[1].colour, state.ACLRGRA[1]);
    EXPECT_EQ(column(s, 2), std::vector<std::string>(40, " "));
    EXPECT_EQ(s.rows[0][3], "4.00");
}

// With both formulas the list is the scale series, then formula 1 in ACLRGRA[0], then formula 2 in
// ACLRGRA[1]. The first values are -2.00 and (-2)^2 = 4.00.
TEST(Sampling, BothFormulasGiveThreeSeriesInOrder)
{
    const AppState state;
    const SampledPlot s = sample(request(-2, 2, 0.1, "x", "x^2"));
    ASSERT_EQ(s.series.size(), 3u);
    EXPECT_EQ(s.series[0].colour, kScaleSeriesColour);
    EXPECT_EQ(s.series[1].colour, state.ACLRGRA[0]);
    EXPECT_EQ(s.series[2].colour, state.ACLRGRA[1]);
    EXPECT_EQ(DNTEXT(s.series[1].values[0]), "-2.00");
    EXPECT_EQ(DNTEXT(s.series[2].values[0]), "4.00");
}

struct ScaleCase {
    const char* what;
    PlotRequest request;
    // Whether the scale series holds the mirrored smallest value instead of 0.
    bool ladd;
    const char* scaleText; ///< DNTEXT of every value of the scale-only series
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.what;
}

class ScaleOnly : public ::testing::TestWithParam<ScaleCase>
{
};

// The scale series holds one value repeated for every row, so it stretches the scale without
// drawing a curve.
TEST_P(ScaleOnly, ReachesDownOnlyWhenTheNegativePartIsTheLarger)
{
    const ScaleCase& c = GetParam();
    const SampledPlot s = sample(c.request);
    EXPECT_EQ(s.LADD, c.ladd);
    ASSERT_EQ(s.series[0].values.size(), s.rows.size());
    for (const DECNUM& v : s.series[0].values)
        EXPECT_EQ(DNTEXT(v), c.scaleText);
}

// For -5 to 3.05 the smallest value -5 outweighs the largest 3.0, so the series holds 5.0. The
// bound 3.05 makes sure 3.0 is sampled despite drift. A tie (-2 and 2) also gives LADD and 2.0.
// With both formulas, x-3 reaches -5 against x^2's 4, so the result is 5.0. The mirror is rounded
// to the step's decimals: 7.6 with 0 decimals becomes 8, and 2.56 with 2 decimals stays 2.56.
INSTANTIATE_TEST_SUITE_P(
    Values, ScaleOnly,
    ::testing::Values(ScaleCase{"all at or above 0", request(-2, 2, 0.1, "x^2"), false, "0"},
                      ScaleCase{"-5 to 3 by tenths", request(-5, 3.05, 0.1, "x"), true, "5.0"},
                      ScaleCase{"-3 to 5 by tenths", request(-3, 5.05, 0.1, "x"), false, "0"},
                      ScaleCase{"mirror image", request(-2, 2.05, 0.5, "x"), true, "2.0"},
                      ScaleCase{"both formulas count", request(-2, 2, 0.1, "x-3", "x^2"), true, "5.0"},
                      ScaleCase{"rounded to whole steps", request(-7.6, 0, 1, "x"), true, "8"},
                      ScaleCase{"rounded to hundredths", request(-2.56, 0, 0.25, "x"), true, "2.56"}),
    [](const auto& info) { return std::to_string(info.index); });

// NMAX and NMIN start at 0, so positive-only data keeps NMIN at "0" and negative-only data keeps
// NMAX at "0". The -4.00 comes from x-1 at x = -3.
TEST(Sampling, LargestAndSmallestStartAtZero)
{
    const SampledPlot positive = sample(request(1, 3, 0.5, "x"));
    EXPECT_EQ(DNTEXT(positive.NMIN), "0");
    EXPECT_EQ(DNTEXT(positive.NMAX), "3.00");
    const SampledPlot negative = sample(request(-3, -1, 0.5, "x", "x-1"));
    EXPECT_EQ(DNTEXT(negative.NMAX), "0");
    EXPECT_EQ(DNTEXT(negative.NMIN), "-4.00");
}

TEST(Sampling, CollectsTheDomainWarningsOfBothFormulasInTheOrderTheyArose)
{
    const SampledPlot s = sample(request(-2, 2, 0.5, "Sqr(x)", "Lg(x)"));
    // Sqr warns at each of its four negative samples; Lg once per plot, after the first Sqr.
    const std::string sqr = std::string(kSqrWarning) + "\r\n";
    const std::string lg = std::string(kLgWarning) + "\r\n";
    // At each sample formula 1 is evaluated before formula 2, so the first Lg warning falls right
    // after the first Sqr warning. Sqr warns again at -1.5, -1 and -0.5, and each line ends in CR
    // LF.
    EXPECT_EQ(s.CMESS, sqr + lg + sqr + sqr + sqr);
    // Each sampling starts empty.
    EXPECT_EQ(sample(request(-2, 2, 0.5, "Sqr(x)", "Lg(x)")).CMESS, s.CMESS);
}

TEST(Sampling, NonFiniteValuesStayInTheirSeriesAndShowAsterisks)
{
    // The samples are 700, 705, 710, 715 and 720. The last one's value is infinite, yet it stays
    // in ADATA1, and its table text is its DNTEXT, which contains asterisks.
    const SampledPlot s = sample(request(700, 720, 5, "Ch(x)"));
    ASSERT_EQ(s.rows.size(), 5u);
    EXPECT_TRUE(std::isinf(s.ADATA1.back().toDouble()));
    EXPECT_EQ(s.rows.back()[2], DNTEXT(s.ADATA1.back()));
    EXPECT_NE(s.rows.back()[2].find('*'), std::string::npos);
}

// ---- render -----------------------------------------------------------------------------------

TEST(Render, GivesAPositionForEverySeriesAndSample)
{
    Recorder recorder;
    const auto plot = checkPlotRequest(request(-2, 2, 0.1, "x", "x^2"), "Curvix-QR", recorder.fn());
    ASSERT_TRUE(plot);
    const AppState state;
    const SampledPlot s = samplePlot(*plot, AngleUnit::Radians, state.ACLRGRA);
    // renderPlot takes the picture settings from APARGRA; the defaults give a 640 x 480 picture.
    const GraphResult g = renderPlot(*plot, s, state.APARGRA, state.ACLRGRA);
    EXPECT_EQ(g.bitmap.width(), 640);
    EXPECT_EQ(g.bitmap.height(), 480);
    const GraphPositions& points = g.positions;
    // The scale series gets positions too, although it is not drawn. Every value here is finite
    // and not all of them are zero, so no position is missing.
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t series = 0; series < 3; ++series) {
        ASSERT_EQ(points[series].size(), 40u);
        for (std::size_t i = 0; i < 40; ++i)
            EXPECT_TRUE(points[series][i].has_value());
    }
    // All series share the columns of the samples.
    EXPECT_EQ(points[1][7]->column, points[2][7]->column);
}

// ---- the command on the main window -----------------------------------------------------------

using test::WinGraWindow;
using Rows = std::vector<std::vector<std::string>>;

// The fixture provides the real main window together with typeRequest, pressPlot, the recorded
// boxes, grid(), state and the temporary folder.
class PlotCommand : public test::WinGraWindow
{
};

TEST_F(PlotCommand, DefaultsFillFortyRowsShowTheGraphAndFocusTheTable)
{
    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    EXPECT_TRUE(boxes.empty());
    kit::Grid* g = grid();
    ASSERT_EQ(g->itemCount(), 40);
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"  1", "-2.0", "-2.00", " "}));
    EXPECT_EQ(rowTexts(21), (std::vector<std::string>{" 21", "0.0", "0.00", " "}));
    EXPECT_EQ(rowTexts(40), (std::vector<std::string>{" 40", "1.9", "1.90", " "}));
    // After a plot, row 1 is selected and the table has keyboard focus.
    EXPECT_EQ(g->value(), 1);
    EXPECT_EQ(QApplication::focusWidget(), g);
    // The formulas are stored as typed: an absent formula 2 is stored as the empty text.
    EXPECT_EQ(state.CEXPF1, "x");
    EXPECT_EQ(state.CEXPF2, "");
    EXPECT_EQ(state.AGRID1.size(), 40u);
    // Two position series: the scale series and formula 1.
    ASSERT_EQ(state.APOINTG.size(), 2u);
    EXPECT_EQ(state.APOINTG[1].size(), 40u);
    EXPECT_EQ(shownGraph(), expectedGraph(request(-2, 2, 0.1, "x")));
    // The picture goes on display without any file: the current folder stays empty.
    EXPECT_TRUE(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(PlotCommand, ThousandStepsGiveThousandAndOneRowsWithStarredNumbers)
{
    typeRequest("0", "10", "0.01", "x^2");
    pressPlot();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(grid()->itemCount(), 1001);
    EXPECT_EQ(rowTexts(999)[0], "999");
    // Row 1000 is x = 9.99 and Y1 = 9.99^2 = 99.8001, shown with two decimals.
    EXPECT_EQ(rowTexts(1000), (std::vector<std::string>{"***", "9.99", "99.80", " "}));
    EXPECT_EQ(rowTexts(1001), (std::vector<std::string>{"***", "10.00", "100.00", " "}));
}

struct TypedWalk {
    const char* what;
    const char* lower;
    const char* upper;
    const char* step;
    Rows rows; ///< x and Y1 of every row; the formula is "x", so Y1 is x as the formula saw it
};

void PrintTo(const TypedWalk& c, std::ostream* out)
{
    *out << c.what;
}

class PlotCommandWalk : public test::WinGraWindow, public ::testing::WithParamInterface<TypedWalk>
{
};

// The typed texts go through the window's parsing; only the x and Y1 texts of each row are
// compared.
TEST_P(PlotCommandWalk, TableShowsTheStepsDecimalsAndTheValuesOfTwoDecimalX)
{
    const TypedWalk& c = GetParam();
    typeRequest(c.lower, c.upper, c.step, "x");
    pressPlot();
    ASSERT_EQ(grid()->itemCount(), static_cast<int>(c.rows.size()));
    for (int i = 1; i <= grid()->itemCount(); ++i) {
        const auto texts = rowTexts(i);
        EXPECT_EQ((std::vector<std::string>{texts[1], texts[2]}), c.rows[static_cast<std::size_t>(i - 1)])
            << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Typed, PlotCommandWalk,
                         // The wiring only: the walks themselves are the sampling's table (Walk).
                         ::testing::Values(TypedWalk{"whole step, 9.6 overflows",
                                                     "0.60",
                                                     "12",
                                                     "1.00",
                                                     {{"1", "0.60"},
                                                      {"2", "1.60"},
                                                      {"3", "2.60"},
                                                      {"4", "3.60"},
                                                      {"5", "4.60"},
                                                      {"6", "5.60"},
                                                      {"7", "6.60"},
                                                      {"8", "7.60"},
                                                      {"9", "8.60"},
                                                      {"*", "9.60"},
                                                      {"11", "10.60"},
                                                      {"12", "11.60"}}}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(PlotCommand, OnlyFormula2LeavesColumnY1BlankAndTitle1Empty)
{
    // Formula 1 is three blanks, so it counts as absent.
    typeRequest("-2", "2", "0.5", "   ", "x^2");
    pressPlot();
    ASSERT_EQ(grid()->itemCount(), 9);
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"  1", "-2.0", " ", "4.00"}));
    // The blanks are kept as typed in CEXPF1, even though the plot treats formula 1 as absent.
    EXPECT_EQ(state.CEXPF1, "   ");
    EXPECT_EQ(state.CEXPF2, "x^2");
    EXPECT_EQ(state.APOINTG.size(), 2u);
    EXPECT_EQ(shownGraph(), expectedGraph(request(-2, 2, 0.5, "   ", "x^2")));
}

struct TypedScale {
    const char* what;
    const char* lower;
    const char* upper;
    const char* step;
    const char* formula;
    int lowestRow; ///< the row of the smallest value
    int zeroRow;   ///< a row whose value is 0
    bool reachesDown;
};

void PrintTo(const TypedScale& c, std::ostream* out)
{
    *out << c.what;
}

class PlotCommandScale : public test::WinGraWindow, public ::testing::WithParamInterface<TypedScale>
{
};

// The scale-only series is not drawn; its positions show the value it held: the mirror image of
// the smallest value about 0 when the negative part is the larger, else 0 itself.
TEST_P(PlotCommandScale, ScaleOnlySeriesStandsAtTheMirroredSmallestValueOrAtZero)
{
    const TypedScale& c = GetParam();
    typeRequest(c.lower, c.upper, c.step, c.formula);
    pressPlot();
    ASSERT_EQ(state.APOINTG.size(), 2u);
    const auto& scale = state.APOINTG[0];
    const auto& values = state.APOINTG[1];
    // The zero row and the lowest row are both read from the positions of formula 1, which is
    // series 1.
    const double zero = values[static_cast<std::size_t>(c.zeroRow - 1)]->row;
    const double lowest = values[static_cast<std::size_t>(c.lowestRow - 1)]->row;
    for (const auto& p : scale) {
        ASSERT_TRUE(p.has_value());
        if (c.reachesDown)
            EXPECT_NEAR(p->row + lowest, 2 * zero, 1e-9);
        else
            EXPECT_DOUBLE_EQ(p->row, zero);
    }
}

// -5 + 0.1 * 50 puts x = 0 at row 51, and -3 + 0.1 * 30 puts it at row 31. For x^2 the lowest
// value and the zero are the same row 21.
INSTANTIATE_TEST_SUITE_P(Typed, PlotCommandScale,
                         ::testing::Values(TypedScale{"-5 to 3", "-5", "3", "0.1", "x", 1, 51, true},
                                           TypedScale{"-3 to 5", "-3", "5", "0.1", "x", 1, 31, false},
                                           TypedScale{"all at or above 0", "-2", "2", "0.1", "x^2", 21, 21,
                                                      false}),
                         [](const auto& info) { return std::to_string(info.index); });

struct Refusal {
    const char* what;
    const char* lower;
    const char* upper;
    const char* step;
    const char* formula1;
    const char* formula2;
    std::string message;
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.what;
}

class PlotCommandRefusal : public test::WinGraWindow, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(PlotCommandRefusal, ShowsItsMessageAndChangesNothing)
{
    // A plot of formula 1 alone, with row 5 selected, is what the refusal must leave alone.
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    clickRow(5);
    ASSERT_EQ(grid()->value(), 5);
    // These snapshots (state, picture and the geometry of the two marker widgets) are what the
    // refused plot must leave unchanged.
    const AppState before = state;
    const QImage graph = shownGraph();
    const QRect line = control<QWidget>("LblLineV")->geometry();
    const QRect label = control<QWidget>("LblPoint1")->geometry();

    const Refusal& c = GetParam();
    typeRequest(c.lower, c.upper, c.step, c.formula1, c.formula2);
    // The one expected box is announced before pressing the button.
    expectBoxes(1);
    pressPlot();

    ASSERT_EQ(boxes.size(), 1u);
    // The box shows the message's CR LF line ends as line breaks.
    EXPECT_EQ(boxes[0], QString::fromStdString(c.message).replace("\r\n", "\n"));
    EXPECT_EQ(state.CEXPF1, before.CEXPF1);
    EXPECT_EQ(state.CEXPF2, before.CEXPF2);
    EXPECT_EQ(state.AGRID1, before.AGRID1);
    EXPECT_EQ(state.APOINTG, before.APOINTG);
    EXPECT_EQ(state.CMESS, before.CMESS);
    EXPECT_EQ(grid()->itemCount(), 40);
    EXPECT_EQ(grid()->value(), 5);
    EXPECT_EQ(shownGraph(), graph);
    EXPECT_EQ(control<QWidget>("LblLineV")->geometry(), line);
    EXPECT_EQ(control<QWidget>("LblPoint1")->geometry(), label);
}

// In the second case formula 2 is the valid "x^3", so only the step count refuses.
INSTANTIATE_TEST_SUITE_P(
    Requests, PlotCommandRefusal,
    ::testing::Values(
        // The wiring only, a refusal of a formula field and one of the numeric boxes: every
        // refusal and its order is the checks' table (Checks) and their formula cases.
        Refusal{"formula 2 invalid", "-2", "2", "0.1", "x", "(x", rewriteAndCheck("(x", 2).message},
        Refusal{"too many steps", "0", "290", "0.29", "x", "x^3", kTooManyStepsMessage}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PlotCommand, WarningsShowOnceAfterSamplingBeforeTheGraphAndAgainOnTheNextPlot)
{
    // A longer table first: while the warning box is open it still has that row count.
    typeRequest("0", "10", "0.01", "x");
    pressPlot();
    ASSERT_EQ(grid()->itemCount(), 1001);
    const QImage firstGraph = shownGraph();

    typeRequest("-2", "2", "0.5", "Sqr(x)", "Lg(x)");
    int openChecks = 0;
    // The callback runs while the warning box is open. The new rows are already in AGRID1, but the
    // table still reports 1001 items, with rows past 9 answering four empty texts, and the old
    // picture is still shown.
    expectBoxes(1, [&] {
        ++openChecks;
        // The rows are new, the graph is not drawn yet, and the table's extra rows answer empty.
        EXPECT_EQ(state.AGRID1.size(), 9u);
        EXPECT_EQ(grid()->itemCount(), 1001);
        EXPECT_EQ(grid()->item(500), (std::vector<QString>(4)));
        EXPECT_EQ(grid()->item(1001), (std::vector<QString>(4)));
        EXPECT_EQ(shownGraph(), firstGraph);
        // The table repaints while the box is open, so painting must cope with rows beyond AGRID1.
        grid()->viewport()->repaint();
    });
    pressPlot();
    const QString sqr = QString::fromUtf8(kSqrWarning.data(), kSqrWarning.size());
    const QString lg = QString::fromUtf8(kLgWarning.data(), kLgWarning.size());
    // Each warning ends in CR LF, which the box shows as a line break, so the trailing "" adds the
    // final newline.
    const QString expected = QStringList{sqr, lg, sqr, sqr, sqr, ""}.join("\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(openChecks, 1);
    EXPECT_EQ(boxes[0], expected);
    EXPECT_EQ(grid()->itemCount(), 9);
    EXPECT_EQ(shownGraph(), expectedGraph(request(-2, 2, 0.5, "Sqr(x)", "Lg(x)")));

    // CMESS starts empty for every plot: the same lines again, not twice as many.
    expectBoxes(1);
    pressPlot();
    ASSERT_EQ(boxes.size(), 2u);
    // CMESS starts empty for each plot, so the second box holds the same five lines rather than
    // ten.
    EXPECT_EQ(boxes[1], expected);
}

// The picture must reach the screen whatever the current folder allows; a name that is not ours
// must neither be written through nor deleted.
TEST_F(PlotCommand, ShowsTheGraphWhenTheCurrentFolderIsGone)
{
    const QString gone = folder.file("gone");
    ASSERT_TRUE(QDir().mkdir(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    // The current folder is removed while the process is still inside it.
    ASSERT_EQ(::rmdir(gone.toLocal8Bit().constData()), 0);
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4");
    pressPlot();
    EXPECT_EQ(grid()->itemCount(), 40);
    EXPECT_EQ(shownGraph(), expectedGraph(request(-2, 2, 0.1, "x^3-3x^2+4")));
}

TEST_F(PlotCommand, ShowsTheGraphWhenTheCurrentFolderIsReadOnly)
{
    const QString readOnly = folder.file("ro");
    ASSERT_TRUE(QDir().mkdir(readOnly));
    // The folder is made read-only before it becomes current.
    ASSERT_EQ(::chmod(readOnly.toLocal8Bit().constData(), 0555), 0);
    ASSERT_TRUE(QDir::setCurrent(readOnly));
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4");
    pressPlot();
    EXPECT_EQ(shownGraph(), expectedGraph(request(-2, 2, 0.1, "x^3-3x^2+4")));
    EXPECT_TRUE(QDir(readOnly).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    ::chmod(readOnly.toLocal8Bit().constData(), 0755);
}

// A user's own file of the name the picture once went through ("xxx.bmp"), as a plain file, a
// read-only one or a link to another file of theirs, survives a plot byte for byte.
struct UsersOwnPicture {
    const char* what;
    // A mode of 0 means a symbolic link named "xxx.bmp" that points to "victim.bmp".
    mode_t mode; ///< of the user's file; 0: a link to "victim.bmp"
};

void PrintTo(const UsersOwnPicture& c, std::ostream* out)
{
    *out << c.what;
}

class UsersOwnPictureFile : public test::WinGraWindow, public ::testing::WithParamInterface<UsersOwnPicture>
{
};

TEST_P(UsersOwnPictureFile, SurvivesAPlotByteForByte)
{
    QImage own(32, 16, QImage::Format_RGB32);
    own.fill(Qt::magenta);
    const char* usersName = "xxx.bmp";
    const bool link = GetParam().mode == 0;
    // With a link, the picture's bytes sit in victim.bmp and "xxx.bmp" only points there.
    const char* target = link ? "victim.bmp" : usersName;
    ASSERT_TRUE(own.save(folder.file(target), "BMP"));
    const QByteArray before = folder.read(target);
    // symlink and chmod use the bare name, so they rely on the fixture's current folder being the
    // temporary folder.
    if (link)
        ASSERT_EQ(::symlink("victim.bmp", usersName), 0);
    else
        ASSERT_EQ(::chmod(usersName, GetParam().mode), 0);

    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    EXPECT_EQ(shownGraph(), expectedGraph(request(-2, 2, 0.1, "x")));
    EXPECT_EQ(QFileInfo(folder.file(usersName)).isSymLink(), link);
    // Both the name and the file it leads to must still hold the magenta picture saved before the
    // plot.
    EXPECT_EQ(folder.read(usersName), before);
    EXPECT_EQ(folder.read(target), before);
}

// Each case is named by its what text, so the generated test names read plain, readOnly and link.
INSTANTIATE_TEST_SUITE_P(PlotCommand, UsersOwnPictureFile,
                         ::testing::Values(UsersOwnPicture{"plain", 0644}, UsersOwnPicture{"readOnly", 0444},
                                           UsersOwnPicture{"link", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace curvix
