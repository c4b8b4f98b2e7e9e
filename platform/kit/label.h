#pragma once
// Labels: texts, and also lines, frames and markers (an empty label with an opaque background).

#include <QColor>
#include <QLabel>
#include <functional>

namespace curvix::kit
{

class Label : public QLabel
{
    Q_OBJECT
  public:
    /// Transparent, left-aligned and vertically centred, in the window's font.
    explicit Label(QWidget* parent = nullptr);

    /// \brief Fills the label with the colour (opaque background).
    void setBackgroundColor(const QColor& color);
    /// \brief Lets what lies below show through (the default).
    void setTransparent();
    void setTextColor(const QColor& color);

    /// \brief "FONTSIZE": the font size in points (family, weight and underline kept).
    void setFontSize(int points);
    int fontSize() const;

    /// \brief Makes the label exactly as wide as its text in its font (height kept).
    void fitToText();

    /// \brief Runs the action when the left mouse button is pressed on the label.
    void setClickAction(std::function<void()> action) { clickAction_ = std::move(action); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::function<void()> clickAction_;
};

} // namespace curvix::kit
