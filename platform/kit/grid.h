#pragma once
// The virtual table: it owns no cells. It knows its row count and asks its query action for the text
// of every cell it draws or that the program reads. Whole rows are selected, one at a time.

#include <QColor>
#include <QTableView>
#include <functional>
#include <vector>

namespace curvix::kit
{

class GridModel;

struct GridColumn {
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor textColor{0, 0, 0};
};

class Grid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
  public:
    /// The text of cell (row, column), both counted from 1.
    using Query = std::function<QString(int row, int column)>;

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    void setColumns(const std::vector<GridColumn>& columns);
    int columnCountOf() const;
    void setQuery(Query query);

    /// \brief "ItemCount": the number of rows. Changing it clears the selection.
    void setItemCount(int rows);
    int itemCount() const;
    /// \brief "Item" n: the texts of row n (from 1) obtained through the query action.
    std::vector<QString> item(int row) const;

    /// \brief "Value": the selected row from 1, or 0 when no row is selected.
    int value() const;
    /// \brief Selects row n (from 1) and scrolls it into view, then runs the row-change action,
    /// also when n was selected already. 0 clears the selection.
    void setValue(int row);

    /// \brief Runs the action whenever another row becomes the selected one (mouse, keyboard, program);
    /// replaces the previous action.
    void setRowChangeAction(std::function<void()> action) { rowChangeAction_ = std::move(action); }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rowChanged();

    GridModel* model_;
    std::function<void()> rowChangeAction_;
    bool settingValue_ = false;
};

} // namespace curvix::kit
