#pragma once
// The program's own message box, through which every command talks to the user outside the
// main window.

#include <QColor>
#include <string>
#include <vector>

namespace curvix
{

/// The colours of the library's dialogs: the application's window colours `ACLR`, elements 1 to 3
/// in their order.
/// Start-up hands them over; until then they are invalid and the platform's own colours stand in.
struct DialogColours {
    QColor buttonFace; ///< `ACLR` element 1
    QColor background; ///< `ACLR` element 2
    QColor frame;      ///< `ACLR` element 3: title strip and frame of the captionless boxes
};

/// The width of the frame of the captionless boxes and of the framed data-entry dialog, in pixels.
inline constexpr int kDialogFrameWidth = 2;

/// \brief Sets the colours the library's dialogs use from now on (start-up hands `ACLR` over).
void setDialogColours(const DialogColours& colours);
const DialogColours& dialogColours();

/// The sizes of a message box, as MSGMY lays it out (W and H are outer sizes).
struct MessageBoxLayout {
    int lines = 0;        ///< n: lines of the text
    int textTop = 0;      ///< T
    int textHeight = 0;   ///< h = 20 n
    int width = 0;        ///< W
    int height = 0;       ///< H
    int buttonRow = 0;    ///< B
    bool scrolls = false; ///< the text is taller or wider than its area, which scrolls
    int textWidth = 0;    ///< 8 L (at least 350): W, unless the box is narrowed to fit and scrolls
};

/// \brief The layout of a box with that text in that style (0, 1 or 2; others count as 1). A box
/// taller than maxHeight (when above 0) is made that tall: its text area is shortened to fit and
/// scrolls, and the buttons move up with it. A box wider than maxWidth (when above 0) is made that
/// wide: its text scrolls across, and its area grows by the height of a scroll bar (scrollBar).
MessageBoxLayout messageBoxLayout(const std::string& text, int style, int maxHeight = 0, int maxWidth = 0,
                                  int scrollBar = 0);

/// \brief `MSGMY`: a modal box `WinMsg` with the text and either one button "Ok" (buttons empty) or
/// the two given buttons. Style 0 has a caption bar with the title, 1 is captionless with a title
/// strip and a frame, 2 captionless with a frame and no title. Returns 1 when the first of two
/// buttons closed it, 2 for the second, for "Ok" and for any other way of closing.
int MSGMY(const std::string& title, const std::string& text, const std::vector<std::string>& buttons = {},
          int style = 1);

} // namespace curvix
