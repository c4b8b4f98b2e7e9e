#pragma once
// Font sizes: the program gives them in points, Qt takes pixels, at the 96 dots per inch the
// program's pictures and windows are made for. The two kinds of drawing convert differently,
// and each must keep its own rule:
// - text drawn into a picture (BT_DRAWTEXT) truncates: 8 points are 10 pixels and 11 points
//   14, the heights the renderer's pixel-exact pictures are laid out with;
// - the windows' controls (kit::font, the labels) round to the nearest pixel: 10 points are 13
//   pixels, 11 points 15 and 14 points 19, the sizes their layouts were made with.

namespace curvix
{

/// The screen resolution that point sizes are converted at.
inline constexpr int kScreenDpi = 96;

/// \brief The pixel height of a font of `points` points in a picture: truncated.
constexpr int pictureFontPixels(int points)
{
    return points * kScreenDpi / 72;
}

/// \brief The pixel height (em size) of a control's font of `points` points: rounded.
constexpr int controlFontPixels(int points)
{
    return (points * kScreenDpi + 36) / 72;
}

} // namespace curvix
