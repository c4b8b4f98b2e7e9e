#include "platform/kit/listbox.h"

#include "platform/kit/textbox.h"

#include <QAbstractListModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace curvix::kit
{

namespace
{

// A line shows at most this many characters of its entry: more than the widest list lays out on
// one line, so that drawing and measuring an entry costs the same whether it holds a word or
// megabytes. The entry itself is kept whole.
constexpr qsizetype kShownCharacters = 1024;

bool breaksLine(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// What the line of an entry shows: its start, each line break a blank, so that one entry never
// looks like two.
QString shownText(const QString& entry)
{
    const qsizetype length = wholeCharactersIn(entry, std::min(entry.size(), kShownCharacters));
    const QStringView shown = QStringView(entry).first(length);
    if (length == entry.size() && std::none_of(shown.begin(), shown.end(), breaksLine))
        return entry;
    QString text = shown.toString();
    std::replace_if(text.begin(), text.end(), breaksLine, QLatin1Char(' '));
    return text;
}

} // namespace

// The entries of a list box; the view asks for the lines it draws, and only those.
class ListEntries : public QAbstractListModel
{
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(texts_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !contains(index.row()) || index.parent().isValid())
            return {};
        return shownText(texts_[index.row()]);
    }

    bool contains(int row) const { return row >= 0 && row < texts_.size(); }
    const QString& text(int row) const { return texts_[row]; }

    void setAll(QStringList texts)
    {
        beginResetModel();
        texts_ = std::move(texts);
        endResetModel();
    }

    void append(const QString& text)
    {
        const int row = static_cast<int>(texts_.size());
        beginInsertRows(QModelIndex(), row, row);
        texts_.append(text);
        endInsertRows();
    }

    void remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        texts_.removeAt(row);
        endRemoveRows();
    }

    void replace(int row, const QString& text)
    {
        texts_[row] = text;
        emit dataChanged(index(row), index(row), {Qt::DisplayRole});
    }

  private:
    QStringList texts_;
};

ListBox::ListBox(QWidget* parent) : QListView(parent), entries_(new ListEntries(this))
{
    setModel(entries_);
    // Every entry is one line in the list's font: the first one's size is every one's, so no
    // entry is measured on its own however many there are.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

ListBox::~ListBox() = default;

int ListBox::value() const
{
    // Not the current row: a Ctrl+click or Ctrl+Space takes the selection away and leaves the
    // current row where it was.
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? 0 : selected.front().row() + 1;
}

void ListBox::setValue(int n)
{
    selectionModel()->setCurrentIndex(entries_->index(n - 1), QItemSelectionModel::ClearAndSelect);
}

int ListBox::itemCount() const
{
    return entries_->rowCount();
}

QString ListBox::itemText(int n) const
{
    return entries_->contains(n - 1) ? entries_->text(n - 1) : QString();
}

void ListBox::setEntries(QStringList texts)
{
    entries_->setAll(std::move(texts));
}

void ListBox::addEntry(const QString& text)
{
    entries_->append(text);
}

void ListBox::deleteEntry(int n)
{
    if (entries_->contains(n - 1))
        entries_->remove(n - 1);
}

void ListBox::setEntryText(int n, const QString& text)
{
    if (entries_->contains(n - 1))
        entries_->replace(n - 1, text);
}

void ListBox::setContextMenu(std::vector<std::pair<QString, std::function<void()>>> items)
{
    if (!menu_)
        menu_ = new QMenu(this);
    menu_->clear();
    for (auto& [text, action] : items) {
        QAction* entry = menu_->addAction(text);
        // Queued: the item's action runs from the window's loop once the menu has closed and its
        // own event has ended, so that nothing of the menu is on the stack while the action's
        // dialogs run or when it closes the window.
        connect(
            entry, &QAction::triggered, this,
            [action = std::move(action)] {
                if (action)
                    action();
            },
            Qt::QueuedConnection);
    }
}

void ListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu_ || menu_->isEmpty()) {
        QListView::contextMenuEvent(event);
        return;
    }
    // The menu runs in the loop of the list's window, not in a loop of its own: a window closed
    // while its list's menu is open is deleted by that loop after this call has returned, and
    // takes the menu with it.
    menu_->popup(event->globalPos());
    event->accept();
}

void ListBox::hideEvent(QHideEvent* event)
{
    // The menu closes with its window.
    if (menu_)
        menu_->close();
    QListView::hideEvent(event);
}

void ListBox::keepSelectionOffTheEntries(const QMouseEvent* event, const std::function<void()>& handle)
{
    // The list view clears the selection when the button goes up on no entry (below the last
    // one); it stays, so that what the list shows selected stays what its value, its menu and a
    // double click there name.
    const int selected = value();
    handle();
    if (selected != 0 && value() == 0 && !indexAt(event->position().toPoint()).isValid())
        setValue(selected);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    keepSelectionOffTheEntries(event, [this, event] { QListView::mousePressEvent(event); });
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    keepSelectionOffTheEntries(event, [this, event] { QListView::mouseReleaseEvent(event); });
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click anywhere in the list counts, on an entry or below the last one (or in a list
    // left empty): the action reads whatever entry is selected then.
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && doubleClickAction_)
        doubleClickAction_();
}

} // namespace curvix::kit
