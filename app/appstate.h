#pragma once
// The application-wide state: every variable the program shares between its windows and
// commands, under its own name, with the value it has when the program starts.
//
// One object of this type is created by start-up and lives until the process ends; the main
// window's actions and the commands they call read and write it directly. Tests create their
// own, so no test depends on what another one left behind.

#include "export/htmlpage.h"
#include "export/programidentity.h"
#include "formula/decnum.h"
// Rgb: one colour type for the state, the renderer and the bitmap layer.
#include "platform/bitmap/bitmap.h"
#include "render/graphcreate.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace curvix
{

/// One row behind the table of values (number, x, Y1, Y2): the row the export's page writes.
using GridRow = ValueRow;

/// The graph parameters `APARGRA`. The program's other parts speak of them by element number
/// (1 to 8); each field below names its element.
struct GraphParams {
    int lineWidth = 1; ///< element 1: width of the curves in pixels, 1 to 5
    int formatIndex =
        1; ///< element 2: picture format of the export, 1 to kPictureFormatCount (pictureExtension)
    std::string fileStem = "Graph"; ///< element 3: stem of the export's file names
    bool verticalLines = true;      ///< element 4: vertical grid lines and x labels drawn
    bool horizontalLines = true;    ///< element 5: horizontal grid lines and value labels drawn
    bool markerShown = true;        ///< element 6: the point marker is shown
    int angleUnit = 2;              ///< element 7: 1 degrees, 2 radians
    int insertMode = 1;             ///< element 8: palette insertion, 1 replace, 2 start, 3 end, 4 caret
    friend bool operator==(const GraphParams&, const GraphParams&) = default;
};

/// Angle units of element 7.
inline constexpr int kAngleDegrees = 1;
inline constexpr int kAngleRadians = 2;

/// The elements of the window colours `ACLR`, numbered from 1 like the program's other arrays
/// (`APARGRA`), by name; the value is the element's index in the array.
enum WindowColour : std::size_t {
    /// element 1: background of the parameters dialog and the palette, face of the buttons of
    /// the message box and the data-entry dialog
    kFaceColour = 0,
    /// element 2: background of the main window, the message box and the data-entry dialog
    kBackgroundColour = 1,
    /// element 3: frame and title strip of the captionless message box and data-entry dialog
    kFrameColour = 2,
};

/// The rows of `AGRID1` before the first plot.
inline constexpr int kInitialGridRows = 1001;

/// The maker's web-site address of the status bar's third item.
inline constexpr const char* kWebAddress = "https://curvix.example.org";

/// The name of the formula list file and of the export folder beside the executable.
inline constexpr const char* kUserFormulaFileName = "userfun.txt";
inline constexpr const char* kOutputFolderName = "GRAPH";

/// The formula list written when the file is missing: three lines joined by CR LF, no line end
/// after the last (56 bytes).
inline constexpr const char* kSampleFormulas = "Abs(Abs(x^2-2x)-3)\r\nx^3-3x^2+4\r\nSin(x)+Sin(x/2)+Sin(x/4)";

struct AppState {
    // ---- identity and window colours (created first) ---------------------------------
    std::string PATHAPP; ///< the executable's folder, no final "/"
    std::string CNAMEAPP{kProgramName};
    std::string CVER{kProgramVersion};
    /// Window colours, elements 1 to 3, read by the names of WindowColour.
    std::array<Rgb, 3> ACLR{Rgb{220, 220, 224}, Rgb{210, 212, 216}, Rgb{128, 164, 196}};

    // ---- the rest, in the order of their creation ------------------------------------
    std::string CWWW2 = kWebAddress;
    /// Per series handed to the renderer, per sample: its picture position, as the renderer gave
    /// it. Empty before a plot.
    GraphPositions APOINTG;
    int NFUN = 1;      ///< the formula field receiving insertions, 1 or 2
    std::string CMESS; ///< domain warnings of one plot, lines ended by CR LF
    /// Colours of formula 1 (green) and formula 2 (dark blue).
    std::array<Rgb, 2> ACLRGRA{Rgb{0, 124, 0}, Rgb{0, 0, 148}};
    std::string PATHGRAPH; ///< PATHAPP + "/GRAPH/", ends with a separator
    GraphParams APARGRA;
    std::string CEXPF1;              ///< formula 1 as typed, of the graph on display
    std::string CEXPF2;              ///< formula 2 as typed, of the graph on display
    std::vector<std::string> AUSERF; ///< the user's formula list
    /// Why the reading of FILEUSERF that gave AUSERF found a file it could not read (0 when it
    /// could, or when there was nothing to read): such a file is not written over with a list
    /// that lacks it. Set with AUSERF by readUserFormulas, never alone.
    int userFormulaReadError = 0;
    std::vector<GridRow> AGRID1 = std::vector<GridRow>(kInitialGridRows);
    std::string FILEUSERF; ///< PATHAPP + "/userfun.txt"

    /// \brief The state a run starts with, for a program whose executable lies in `pathApp`.
    static AppState forFolder(const std::string& pathApp);
};

} // namespace curvix
