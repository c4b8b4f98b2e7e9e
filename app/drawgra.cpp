#include "app/drawgra.h"

#include "formula/blanks.h"
#include "formula/compiledformula.h"
#include "formula/mathfun.h"
#include "lib/inrec.h"
#include "platform/kit/kit.h"

#include <QPixmap>

#include <cmath>
#include <limits>
#include <utility>

namespace curvix
{

namespace
{

/// No request that passes the checks has more samples; the sampling never walks further.
constexpr int kMaxSamples = 1001;

constexpr double kMaxSteps = 1000.0;

DECNUM valueOrNaN(const std::optional<FormulaValue>& value)
{
    // A formula that TRANSFUN accepted always evaluates; should one ever not, its sample is
    // shown and drawn as "not a number" rather than dropped, so every series keeps its length.
    if (value)
        return value->value;
    return DECNUM::fromDouble(std::numeric_limits<double>::quiet_NaN());
}

DECNUM scaleOnlyValue(const SampledPlot& s)
{
    if (!s.LADD)
        return DECNUM::fromInteger(0);
    return numRound(numAbs(s.NMIN), s.NDC);
}

} // namespace

bool formulaPresent(std::string_view text)
{
    return !isBlankText(text);
}

std::optional<CheckedPlot> checkPlotRequest(const PlotRequest& request, const std::string& cnameapp,
                                            const MessageBoxFn& msgmy)
{
    auto refuse = [&](const char* message) -> std::optional<CheckedPlot> {
        msgmy(cnameapp, message, {}, 2);
        return std::nullopt;
    };

    const bool present1 = formulaPresent(request.formula1);
    const bool present2 = formulaPresent(request.formula2);
    if (!present1 && !present2)
        return refuse(kNoFormulaMessage);

    CheckedPlot plot;
    plot.request = request;
    // TRANSFUN reports its own refusal; formula 2 is not looked at after formula 1 failed.
    if (present1) {
        plot.rewritten1 = TRANSFUN(request.formula1, 1, cnameapp, msgmy);
        if (plot.rewritten1.empty())
            return std::nullopt;
        plot.titles[0] = "Y1=" + request.formula1;
    }
    if (present2) {
        plot.rewritten2 = TRANSFUN(request.formula2, 2, cnameapp, msgmy);
        if (plot.rewritten2.empty())
            return std::nullopt;
        plot.titles[1] = "Y2=" + request.formula2;
    }

    // Written as "not the good case" so that a bound or step that is not a number is refused too.
    const double lower = request.lower.toDouble();
    const double upper = request.upper.toDouble();
    const double step = request.step.toDouble();
    if (!(upper > lower))
        return refuse(kBadRangeMessage);
    const double width = upper - lower;
    if (!(step > 0.0) || !(step < width))
        return refuse(kBadStepMessage);
    // A quotient of exactly 1000 passes: 0 to 10 by 0.01 is allowed, 0 to 290 by 0.29 is not.
    if (!(std::fabs(width / step) <= kMaxSteps))
        return refuse(kTooManyStepsMessage);
    return plot;
}

AngleUnit angleUnitOf(int element7)
{
    return element7 == kAngleDegrees ? AngleUnit::Degrees : AngleUnit::Radians;
}

int decimalsOfStep(const DECNUM& step)
{
    const std::string text = DNTEXT(step);
    if (text.size() < 2)
        return 2;
    const char tenths = text[text.size() - 2];
    const char hundredths = text[text.size() - 1];
    if (hundredths != '0')
        return 2;
    return tenths == '0' ? 0 : 1;
}

std::string xText(const DECNUM& x, int ndc)
{
    // The width is that of x's whole part (one more for a negative x, whose rounding may carry
    // into one more digit); a positive x that rounds up past it shows asterisks (9.6 -> "*").
    int width = static_cast<int>(DNTEXT(numInt(x)).size()) + (x.toDouble() < 0.0 ? 1 : 0);
    if (ndc > 0)
        width += 2 + ndc;
    std::string text = DNSTR(x, width, ndc);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string rowNumberText(int n)
{
    return DNSTR(DECNUM::fromInteger(n), 3);
}

SampledPlot samplePlot(const CheckedPlot& plot, AngleUnit angleUnit, const std::array<Rgb, 2>& seriesColours)
{
    SampledPlot s;
    const PlotRequest& request = plot.request;
    s.NDC = decimalsOfStep(request.step);

    // Parsed once, evaluated per sample: gives exactly what evaluating the rewritten text with
    // every X replaced by DNTEXT(x) afresh gives.
    std::optional<CompiledFormula> formula1;
    std::optional<CompiledFormula> formula2;
    if (!plot.rewritten1.empty())
        formula1.emplace(plot.rewritten1);
    if (!plot.rewritten2.empty())
        formula2.emplace(plot.rewritten2);

    WarningText warnings;
    const double upper = request.upper.toDouble();
    const double step = request.step.toDouble();
    DECNUM x = DECNUM::fromDouble(request.lower.toDouble(), 2);
    // The sums drift: the upper bound is sampled only when the drifted sum stays at or below it
    // (-2 to 2 by 0.1 ends at 1.9; 0 to 1 by 0.1 ends at 0.9999999999999999, shown 1.0).
    for (int n = 1; x.toDouble() <= upper && n <= kMaxSamples; ++n) {
        std::string label = xText(x, s.NDC);
        GridRow row{rowNumberText(n), label, " ", " "};
        s.AYVAL.push_back(std::move(label));
        // Formula 1 before formula 2, so the warnings stand in the order they first arose.
        if (formula1) {
            const DECNUM v = valueOrNaN(formula1->evaluate(x, angleUnit, warnings));
            row[2] = DNTEXT(v);
            s.ADATA1.push_back(v);
        }
        if (formula2) {
            const DECNUM v = valueOrNaN(formula2->evaluate(x, angleUnit, warnings));
            row[3] = DNTEXT(v);
            s.ADATA2.push_back(v);
        }
        s.rows.push_back(std::move(row));
        x = DECNUM::fromDouble(x.toDouble() + step, 2);
    }
    s.CMESS = warnings.text();

    for (const std::vector<DECNUM>* values : {&s.ADATA1, &s.ADATA2}) {
        for (const DECNUM& v : *values) {
            s.NMAX = numMax(s.NMAX, v);
            s.NMIN = numMin(s.NMIN, v);
        }
    }
    // The scale reaches down as far as up when the negative part of the values is the larger.
    s.LADD = s.NMIN.toDouble() < 0.0 && s.NMAX.toDouble() <= numAbs(s.NMIN).toDouble();

    s.series.push_back({std::vector<DECNUM>(s.rows.size(), scaleOnlyValue(s)), kScaleSeriesColour});
    if (!s.ADATA1.empty())
        s.series.push_back({s.ADATA1, seriesColours[0]});
    if (!s.ADATA2.empty())
        s.series.push_back({s.ADATA2, seriesColours[1]});
    return s;
}

GraphRequest graphRequestFor(const CheckedPlot& plot, const SampledPlot& sampled, const GraphParams& params,
                             const std::array<Rgb, 2>& seriesColours)
{
    GraphRequest request;
    request.titles = plot.titles;
    request.titleColours = seriesColours;
    request.width = kGraphAreaWidth;
    request.height = kGraphAreaHeight;
    request.series = sampled.series;
    request.xLabels = sampled.AYVAL;
    request.gridLines.horizontal = params.horizontalLines;
    request.gridLines.vertical = params.verticalLines;
    request.penWidth = params.lineWidth;
    return request;
}

GraphResult renderPlot(const CheckedPlot& plot, const SampledPlot& sampled, const GraphParams& params,
                       const std::array<Rgb, 2>& seriesColours)
{
    return GRAPHCREATE(graphRequestFor(plot, sampled, params, seriesColours));
}

bool DRAWGRA(AppState& state, const WinGraControls& controls)
{
    PlotRequest request;
    request.lower = numericBoxValue(*controls.txtDia1);
    request.upper = numericBoxValue(*controls.txtDia2);
    request.step = numericBoxValue(*controls.txtStep);
    request.formula1 = controls.txtCalc1->value().toStdString();
    request.formula2 = controls.txtCalc2->value().toStdString();

    const MessageBoxFn msgmy = [](const std::string& title, const std::string& text,
                                  const std::vector<std::string>& buttons,
                                  int style) { return MSGMY(title, text, buttons, style); };
    const std::optional<CheckedPlot> plot = checkPlotRequest(request, state.CNAMEAPP, msgmy);
    if (!plot)
        return false;

    state.CEXPF1 = request.formula1;
    state.CEXPF2 = request.formula2;
    state.CMESS.clear();
    SampledPlot sampled = samplePlot(*plot, angleUnitOf(state.APARGRA.angleUnit), state.ACLRGRA);
    state.CMESS = sampled.CMESS;
    // From here until the row count is set below, the table may be repainted (the warning box
    // runs a message loop) with the old row count: its query answers empty beyond AGRID1.
    state.AGRID1 = std::move(sampled.rows);

    if (!state.CMESS.empty())
        MSGMY(state.CNAMEAPP, state.CMESS, {}, 2);

    GraphResult graphResult = renderPlot(*plot, sampled, state.APARGRA, state.ACLRGRA);
    state.APOINTG = std::move(graphResult.positions);
    // The rendered bitmap goes on display as it is: no picture file is written, so no file of
    // the user's in the current folder is replaced or deleted.
    controls.GraphArea->setPixmap(QPixmap::fromImage(graphResult.bitmap.image()));

    for (kit::Label* label : {controls.LblLineV, controls.LblPoint1, controls.LblPoint2})
        label->setVisible(state.APARGRA.markerShown);
    // The marker never moves the label of a formula this graph lacks; emptied, it cannot show
    // a value of the previous graph at its old place.
    if (plot->rewritten1.empty())
        controls.LblPoint1->clear();
    if (plot->rewritten2.empty())
        controls.LblPoint2->clear();

    controls.Grid1->setItemCount(static_cast<int>(state.AGRID1.size()));
    // Runs the point marker for row 1 also when row 1 was selected before.
    controls.Grid1->setValue(1);
    controls.Grid1->setFocus();

    return true;
}

} // namespace curvix
