#pragma once
// The plot command, the action of the main window's button ButCreate, and the plotting core it
// stands on: the checks of a request, the sampling of the formulas into the table rows and the
// series, and the render. The core touches no widget, so tests and benchmarks call it directly.

#include "app/appstate.h"
#include "app/wingracontrols.h"
#include "formula/decnum.h"
#include "formula/mathfun.h"
#include "formula/transfun.h"
#include "render/graphcreate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// The refusal texts of the checks, in the order the checks run.
inline constexpr const char* kNoFormulaMessage = "Отсутствует функция для построения";
inline constexpr const char* kBadRangeMessage = "Неверно выбран диапазон";
inline constexpr const char* kBadStepMessage = "Неверно выбран шаг";
inline constexpr const char* kTooManyStepsMessage = "Слишком большой диапазон";

/// The colour of the scale-only series (the renderer never draws it).
inline constexpr Rgb kScaleSeriesColour{128, 128, 128};

/// What the user asked for: the fields of WinGra as they were read.
struct PlotRequest {
    DECNUM lower = DECNUM::fromDouble(-2.0, 2);
    DECNUM upper = DECNUM::fromDouble(2.0, 2);
    DECNUM step = DECNUM::fromDouble(0.1, 2);
    std::string formula1; ///< as typed, UTF-8, not trimmed
    std::string formula2;
};

/// A request that passed every check.
struct CheckedPlot {
    PlotRequest request;
    std::string rewritten1; ///< TRANSFUN's text, empty for an absent formula
    std::string rewritten2;
    std::array<std::string, 2> titles; ///< "Y1=..." / "Y2=...", empty for an absent formula
};

/// Everything the sampling produced, ready for the renderer and the table.
struct SampledPlot {
    int NDC = 0;                    ///< decimals of the x texts
    std::vector<std::string> AYVAL; ///< x texts, one per sample
    std::vector<GridRow> rows;      ///< the new AGRID1
    std::vector<DECNUM> ADATA1;     ///< values of formula 1 (empty when absent)
    std::vector<DECNUM> ADATA2;
    DECNUM NMAX = DECNUM::fromInteger(0);
    DECNUM NMIN = DECNUM::fromInteger(0);
    bool LADD = false;
    /// ADATA with ACOLORS: the scale-only series first, then the formulas present.
    std::vector<GraphSeries> series;
    std::string CMESS; ///< the domain warnings collected while sampling
};

/// \brief Whether a formula text counts as present: anything but blanks, TABs, CRs and LFs.
bool formulaPresent(std::string_view text);

/// \brief The checks of a request in their order. A refusal shows its message through `msgmy`
/// (title `cnameapp`, style 2), or lets TRANSFUN show its own, and gives nothing.
std::optional<CheckedPlot> checkPlotRequest(const PlotRequest& request, const std::string& cnameapp,
                                            const MessageBoxFn& msgmy);

/// \brief `NDC`: 0 when the step's two decimal digits are both 0, 1 when only the last is,
/// else 2.
int decimalsOfStep(const DECNUM& step);

/// \brief The x text of a sample as the table and the x labels show it: x rounded to `ndc`
/// decimals, asterisks when the rounding carries past the width of x's whole part (ndc 0 only).
std::string xText(const DECNUM& x, int ndc);

/// \brief The row number of sample n as the table shows it: three characters, right-aligned.
std::string rowNumberText(int n);

/// \brief The formula engine's angle unit for the value of APARGRA element 7.
AngleUnit angleUnitOf(int element7);

/// \brief Samples the checked formulas over the interval and builds the rows, the series with
/// their colours (`seriesColours` = ACLRGRA) and the warnings, in the formula engine's angle
/// unit `angleUnit` (see angleUnitOf).
SampledPlot samplePlot(const CheckedPlot& plot, AngleUnit angleUnit, const std::array<Rgb, 2>& seriesColours);

/// \brief The renderer's request for a sampled plot with the parameters APARGRA.
GraphRequest graphRequestFor(const CheckedPlot& plot, const SampledPlot& sampled, const GraphParams& params,
                             const std::array<Rgb, 2>& seriesColours);

/// \brief The picture and positions of a sampled plot (GRAPHCREATE of graphRequestFor); writes no file.
GraphResult renderPlot(const CheckedPlot& plot, const SampledPlot& sampled, const GraphParams& params,
                       const std::array<Rgb, 2>& seriesColours);

/// \brief Reads the interval, step and formulas from WinGra, samples them, fills the table and
/// shows the graph. False when the request was refused; a refusal changes nothing.
bool DRAWGRA(AppState& state, const WinGraControls& controls);

} // namespace curvix
