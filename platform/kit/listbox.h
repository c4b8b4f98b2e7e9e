#pragma once
// The kit's list box: a list view over the entries it holds, each shown on one line, with a
// context menu of the right mouse button and an action of the double click. Entries are counted
// from 1 like the rest of the program.

#include <QListView>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QMenu;

namespace curvix::kit
{

class ListEntries;

class ListBox : public QListView
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
  public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    /// \brief "Value": the selected entry from 1, 0 when none. Setting a position outside the
    /// list selects nothing.
    int value() const;
    void setValue(int n);
    int itemCount() const;
    /// \brief "Item" n (from 1), whole however little of it the line shows; "" outside the list.
    QString itemText(int n) const;
    /// \brief Replaces every entry by `texts`, in order; nothing is selected afterwards.
    void setEntries(QStringList texts);
    /// \brief "AddItem" appends an entry; "DeleteItem" removes entry n (from 1), the later ones
    /// moving up; setEntryText replaces the text of entry n in its place.
    void addEntry(const QString& text);
    void deleteEntry(int n);
    void setEntryText(int n, const QString& text);
    /// \brief The context menu of the right mouse button (and of the Menu key): items and their
    /// actions, in order, replacing those set before. An item's action runs once the menu has
    /// closed, from the window's loop.
    void setContextMenu(std::vector<std::pair<QString, std::function<void()>>> items);
    /// \brief Runs the action at each double click of the left button anywhere in the list;
    /// replaces the previous one.
    void setDoubleClickAction(std::function<void()> action) { doubleClickAction_ = std::move(action); }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    /// Hands the press or release to the list view; one on no entry keeps the selection.
    void keepSelectionOffTheEntries(const QMouseEvent* event, const std::function<void()>& handle);

    ListEntries* entries_;
    QMenu* menu_ = nullptr;
    std::function<void()> doubleClickAction_;
};

} // namespace curvix::kit
