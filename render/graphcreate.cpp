/*
 * Renders a line chart of decimal series into a new bitmap and returns that bitmap along with the
 * pixel position of each placed sample. GRAPHCREATE first derives the plot area from the picture
 * size. It then derives a value scale whose upper and lower bounds are rounded outward by
 * DETMAXVAL. Next it draws the titles, the optional horizontal grid with value labels, and the x
 * labels or an x = 0 line, then places the samples and joins neighbouring samples of each drawn
 * series. Layout and Scale are computed once and passed read-only to the drawing helpers, and the
 * drawing context is deleted before the result is returned.
 */
#include "render/graphcreate.h"

#include <algorithm>
#include <cmath>

namespace curvix
{

namespace
{

// Layout of the plot area; the bottom and the right edge follow the picture's size.
constexpr double kTop = 45;
// The wider left margin leaves room for the value labels, which drawHorizontalGrid places 51
// pixels left of the plot area.
constexpr double kLeftWithValueLabels = 86;
constexpr double kLeftWithoutValueLabels = 36;
constexpr double kBottomMargin = 42;
constexpr double kRightMargin = 32;
constexpr double kDepth = 1;
constexpr int kGridSteps = 15;
// Value labels are formatted through this mask by DNMASK.
constexpr const char* kValueMask = "99999.99";
constexpr const char* kFont = "Arial";
constexpr int kTitlePoints = 11;
constexpr int kLabelPoints = 8;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kFrame{0, 128, 164};
constexpr Rgb kGrid{160, 160, 160};
constexpr Rgb kLabel{64, 64, 64};

// Pixel rows grow downward, so top is the smaller row and bottom the larger one.
struct Layout {
    double top = kTop;
    double left = kLeftWithValueLabels;
    double bottom = 0;
    double right = 0;
    double plotHeight = 0;
};

// Bounds are magnitudes: negativeBound is positive and stands for how far the values reach below
// zero.
struct Scale {
    double positiveBound = 0;
    double negativeBound = 0;
    double bigBound = 0;
    double pixelsPerUnit = 0;
    double bigExtent = 0;
    double zeroRow = 0;
    double gridStep = 0;
    double unitsPerPixel = 0;
};

Layout layoutFor(int width, int height, bool horizontalLines)
{
    Layout l;
    l.left = horizontalLines ? kLeftWithValueLabels : kLeftWithoutValueLabels;
    l.bottom = height - kBottomMargin;
    l.right = width - kRightMargin;
    // The 6 pixels subtracted here are added back to zeroRow in scaleFor, which keeps the plot
    // inside top and bottom.
    l.plotHeight = l.bottom - l.top - kDepth - 5;
    return l;
}

Scale scaleFor(const std::vector<GraphSeries>& series, const Layout& layout)
{
    // Starting both at 0 keeps zero inside the range, so data that is entirely positive still gets
    // a zero row at the bottom.
    double largest = 0;
    double smallest = 0;
    for (const GraphSeries& one : series)
        for (const DECNUM& value : one.values) {
            const double v = value.toDouble();
            if (!std::isfinite(v)) // no finite bound can hold it
                continue;
            largest = std::max(v, largest);
            smallest = std::min(v, smallest);
        }

    Scale s;
    s.positiveBound = largest > 0 ? DETMAXVAL(largest) : 0;
    s.negativeBound = smallest < 0 ? DETMAXVAL(smallest) : 0;
    s.bigBound = std::max(s.positiveBound, s.negativeBound);
    const double sum = s.positiveBound + s.negativeBound;
    // With no nonzero finite value the sum is 0, and pixelsPerUnit and unitsPerPixel stay 0, so
    // GRAPHCREATE places no samples.
    s.pixelsPerUnit = sum != 0 ? layout.plotHeight / sum : 0;
    s.bigExtent = s.bigBound * s.pixelsPerUnit;
    // Example: with plotHeight 200, bounds 40 and 10 give 4 pixels per unit, so the zero row lies
    // 160 + 6 pixels below top.
    s.zeroRow = layout.top + s.positiveBound * s.pixelsPerUnit + kDepth + 5;
    s.gridStep = s.bigBound / kGridSteps;
    // This is the inverse of pixelsPerUnit, and it is 0 wherever pixelsPerUnit is.
    s.unitsPerPixel = s.bigExtent != 0 ? s.bigBound / s.bigExtent : 0;
    return s;
}

void drawValueLabel(DrawingContext& dc, double row, double column, double value)
{
    BT_DRAWTEXT(dc, row, column, DNMASK(DECNUM::fromDouble(value), kValueMask), kFont, kLabelPoints, kLabel);
}

void drawHorizontalGrid(DrawingContext& dc, const Layout& layout, const Scale& s)
{
    // Both walks start on the zero row, so at k = 0 the line and a label are drawn once upward and
    // once downward.
    double rowUp = s.zeroRow - kDepth;
    double rowDown = rowUp;
    const double labelColumn = layout.left - kDepth - 50;
    for (int k = 0; k <= kGridSteps; ++k) {
        const double step = s.gridStep * k;
        // Each side stops at its own bound. Example: bounds 40 and 10 give a step of 40/15, so all
        // 16 rows go up but only k = 0 to 3 go down.
        const bool up = step <= s.positiveBound;
        const bool down = step <= s.negativeBound;
        if (up)
            drawValueLabel(dc, rowUp - 5, labelColumn, step);
        if (down)
            drawValueLabel(dc, rowDown - 5, labelColumn, s.gridStep * -k);
        if (up)
            BT_DRAWLINE(dc, rowUp, layout.left, rowUp, layout.right, kGrid, 1);
        if (down)
            BT_DRAWLINE(dc, rowDown, layout.left, rowDown, layout.right, kGrid, 1);
        // Repeated steps, so that their rounding accumulates before the rows are truncated.
        rowUp -= s.bigExtent / kGridSteps;
        rowDown += s.bigExtent / kGridSteps;
    }
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so "é" counts as 1 rather
// than 2.
std::size_t characterCount(const std::string& utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void drawVerticalGrid(DrawingContext& dc, const Layout& layout, std::size_t n,
                      const std::vector<std::string>& xLabels, bool verticalLines)
{
    static const std::string kNoLabel;
    const auto label = [&](std::size_t j) -> const std::string& {
        return j < xLabels.size() ? xLabels[j] : kNoLabel;
    };
    const auto valueOf = [&](std::size_t j) { return DNVAL(label(j)).toDouble(); };

    // Sample j-1 sits at left + j spacings, so one empty spacing is left before the first sample
    // and after the last.
    const double spacing = (layout.right - layout.left) / static_cast<double>(n + 1);
    bool firstAtOrBelowZero = valueOf(0) <= 0;
    std::size_t longestLabel = 1;
    for (const std::string& text : xLabels)
        longestLabel = std::max(longestLabel, characterCount(text));
    // The distance between the first two label values is taken as the step for every sample.
    const double xStep = std::abs(valueOf(1) - valueOf(0));
    const double pixelsPerX = xStep != 0 ? spacing / xStep : 0;
    // Long or many labels would overlap: only every labelEvery-th sample gets its line and label.
    const std::size_t labelEvery = xLabels.size() * longestLabel / 100 + 1;

    double x = layout.left + spacing;
    for (std::size_t j = 1; j <= n; ++j) {
        // Example: 30 labels of up to 5 characters give 150/100 + 1 = 2, so only samples 2, 4, 6
        // and so on are marked.
        if (j % labelEvery == 0) {
            if (verticalLines) {
                // The line is black where the label reads 0 and grey elsewhere.
                BT_DRAWLINE(dc, layout.bottom - kDepth, x, layout.top - 5, x,
                            valueOf(j - 1) == 0 ? kBlack : kGrid, 1);
                BT_DRAWTEXT(dc, layout.bottom + 5, x - 8, label(j - 1), kFont, kLabelPoints, kLabel);
            } else if (firstAtOrBelowZero) {
                // Where x = 0 falls when the samples' spacing is carried on from sample j.
                const double column = x - valueOf(j - 1) * pixelsPerX;
                BT_DRAWLINE(dc, layout.top - 5, column, layout.bottom + 5, column, kBlack, 1);
                firstAtOrBelowZero = false;
            }
        }
        x += spacing;
    }
}

} // namespace

// Returns the length of the longest series, or 0 for no series; the horizontal spacing is based on
// this value.
std::size_t NMAX(const std::vector<GraphSeries>& series)
{
    std::size_t longest = 0;
    for (const GraphSeries& one : series)
        longest = std::max(longest, one.values.size());
    return longest;
}

// Rounds |v| up to the next quarter of its leading power of ten. Example: 37 has p = 10, whole 3
// and f 0.7, so it becomes 3.75 × 10 = 37.5; 38 becomes 40 and 30 stays 30.
double DETMAXVAL(double v)
{
    const double a = std::abs(v);
    if (!std::isfinite(a)) // the search below would never end for NaN
        return a;
    if (a == 0)
        return 0;
    // The search starts at 10^9, so values of 10^10 and above keep a p of 10^9 and round to
    // quarters of it, e.g. 2.5e10 stays 2.5e10.
    int e = 9;
    double p = 0;
    double whole = 0;
    for (;;) {
        p = std::pow(10.0, e);
        if (p == 0) // below the smallest power of ten a double holds: a is its own bound
            return a;
        whole = std::trunc(a / p);
        if (whole > 0)
            break;
        --e;
    }
    const double f = a / p - whole;
    double o = 1;
    // The tests run from widest to narrowest, so the smallest quarter not below f is the one that
    // remains.
    if (f <= 0.75)
        o = 0.75;
    if (f <= 0.5)
        o = 0.5;
    if (f <= 0.25)
        o = 0.25;
    if (f <= 0)
        o = 0;
    return (whole + o) * p;
}

GraphResult GRAPHCREATE(const GraphRequest& request)
{
    const std::vector<GraphSeries>& series = request.series;
    const std::size_t seriesCount = series.size();
    const int width = request.width;
    const int height = request.height;
    const Layout layout = layoutFor(width, height, request.gridLines.horizontal);

    GraphResult result;
    result.bitmap = BT_BITMAPCREATENEW(width, height, kWhite);
    DrawingContext dc = BT_CREATEDC(result.bitmap);
    BT_DRAWFILLRECTANGLE(dc, 0, 0, width, height, kWhite, kFrame, 1);

    // titles and titleColours must hold at least two entries each.
    BT_DRAWTEXT(dc, layout.top - 35, layout.left, request.titles[0], kFont, kTitlePoints,
                request.titleColours[0]);
    BT_DRAWTEXT(dc, layout.top - 20, layout.left, request.titles[1], kFont, kTitlePoints,
                request.titleColours[1]);

    const Scale scale = scaleFor(series, layout);
    if (request.gridLines.horizontal)
        drawHorizontalGrid(dc, layout, scale);

    const std::size_t n = NMAX(series);
    if (!request.xLabels.empty())
        drawVerticalGrid(dc, layout, n, request.xLabels, request.gridLines.vertical);

    // The zero axis is drawn only when the values reach both above and below zero.
    if (scale.positiveBound != 0 && scale.negativeBound != 0)
        BT_DRAWLINE(dc, scale.zeroRow - 1, layout.left - 2, scale.zeroRow - 1, layout.right, kBlack, 1);

    // The first series fixes how many samples are placed, while the spacing follows the longest
    // series; later samples of a longer series are left without a position.
    const std::size_t samples = seriesCount > 0 ? series[0].values.size() : 0;
    result.positions.assign(seriesCount, std::vector<std::optional<GraphPosition>>(samples));
    if (scale.unitsPerPixel != 0) {
        const double spacing = (layout.right - layout.left) / static_cast<double>(n + 1);
        double column = layout.left + spacing;
        for (std::size_t i = 0; i < samples; ++i) {
            for (std::size_t j = 0; j < seriesCount; ++j) {
                if (i >= series[j].values.size())
                    continue;
                // Example: a value equal to positiveBound lands on row top + 5, and one equal to
                // minus negativeBound lands on top + 5 + plotHeight, which is bottom - 1.
                const double row =
                    scale.zeroRow - (series[j].values[i].toDouble() / scale.unitsPerPixel + kDepth);
                // Also a scale of values near the smallest doubles can end in a row no pixel has.
                if (std::isfinite(row) && std::isfinite(column))
                    result.positions[j][i] = GraphPosition{row, column};
            }
            column += spacing;
        }
        // Pair by pair, every drawn series before the next pair: a later series covers an
        // earlier one where they cross.
        for (std::size_t i = 0; i + 1 < samples; ++i)
            for (std::size_t j = 1; j < seriesCount; ++j) {
                const auto& from = result.positions[j][i];
                const auto& to = result.positions[j][i + 1];
                if (from && to)
                    BT_DRAWLINE(dc, from->row, from->column, to->row, to->column, series[j].colour,
                                request.penWidth);
            }
    }

    // The context is released here, while the bitmap stays in the returned result.
    BT_DELETEDC(dc);
    return result;
}

} // namespace curvix
