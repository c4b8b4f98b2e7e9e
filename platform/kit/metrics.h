#pragma once
// The frame metrics of the kit's windows. Window sizes are given as OUTER sizes (caption bar and
// borders included), the way the desktop reports them; controls are placed in the client area.
// One set of metrics turns one into the other everywhere, so a window defined 980 by 655 has a
// 972 by 624 client area whatever the window manager draws around it.
//
// The values are those of a window with a fixed frame at 96 dpi: a caption bar 23 pixels
// high and a border 4 pixels wide on each side. If you change them, check that the main window's
// controls and status bar still fit (the lowest controls end at row 600, the status bar takes
// kStatusBarHeight below them).

// The controls' points to pixels (controlFontPixels) stand beside the pictures' rule.
#include "platform/bitmap/fontpixels.h"

namespace curvix::kit
{

/// Height of a window's caption bar in pixels.
inline constexpr int kCaptionHeight = 23;
/// Width of a window's border on each of its four sides, in pixels.
inline constexpr int kBorderWidth = 4;
/// Client width lost to the frame: both borders.
inline constexpr int kFrameExtraWidth = 2 * kBorderWidth;
/// Client height lost to the frame: caption and both borders.
inline constexpr int kFrameExtraHeight = kCaptionHeight + 2 * kBorderWidth;

/// Height of a status bar along the bottom edge of a window's client area.
inline constexpr int kStatusBarHeight = 22;
/// A status-bar item other than the first is this much narrower than the width it asks for.
inline constexpr int kStatusItemShrink = 8;

} // namespace curvix::kit
