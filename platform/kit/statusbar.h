#pragma once
// A status bar along the bottom edge of a window's client area, with items that react to clicks.

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

namespace curvix::kit
{

class Label;

class StatusBar : public QWidget
{
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent = nullptr);

    /// \brief Appends an item. The last items stand at the right end, each kStatusItemShrink pixels
    /// narrower than requested; the first item takes whatever they leave, at the left.
    /// The action (may be empty) runs when the item is clicked.
    void addItem(const QString& text, const QColor& textColor, int requestedWidth,
                 std::function<void()> action = {});
    int itemCount() const { return static_cast<int>(items_.size()); }
    /// \brief Item n, counted from 1.
    Label* item(int n) const;
    /// \brief Places the bar along the bottom of its parent's client area, full width.
    void placeAtBottom();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void layoutItems();

    std::vector<Label*> items_;
    std::vector<int> requested_;
};

} // namespace curvix::kit
