#pragma once
// Owner-drawn push buttons: a face colour, a caption in the window's font, an optional 24 by 24
// picture at the left of the caption.

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <functional>

namespace curvix::kit
{

class Button : public QPushButton
{
    Q_OBJECT
  public:
    explicit Button(QWidget* parent = nullptr);

    void setFaceColor(const QColor& color);
    QColor faceColor() const { return face_; }
    void setTextColor(const QColor& color);
    /// \brief The picture beside the caption, a resource name (see resourcePath) or a file; black
    /// pixels are the picture's background and let the face show. False when it cannot be loaded.
    bool setPicture(const QString& nameOrFile);
    const QPixmap& picture() const { return picture_; }
    /// \brief Flat: a plain 1-pixel border instead of the raised and sunken edges.
    void setFlatLook(bool flat);

    /// \brief Runs the action when the button is pressed (mouse click, Space or Enter).
    void setAction(std::function<void()> action);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QColor face_; // invalid: the style's button colour
    QColor text_{0, 0, 0};
    QPixmap picture_;
    bool flat_ = false;
    std::function<void()> action_;
};

} // namespace curvix::kit
