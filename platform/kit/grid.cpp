/*
 * Shows rows of text in a read-only table whose cells are fetched on demand. GridModel stores only
 * the row count and the column layout, and asks the Query callback for each painted cell with
 * 1-based row and column numbers. Grid wraps that model, selects whole rows one at a time, and
 * reports the selected row as a 1-based value, with 0 for none. Its settingValue_ flag keeps
 * selection changes made by the program from running the row action through the selection signal;
 * setValue then runs that action itself exactly once.
 */
#include "platform/kit/grid.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace curvix::kit
{

namespace
{
constexpr int kScrollBarWidth = 18;

// The scroll area makes room for its bar by the bar's size hint: a bar wider than the style's own
// hint would lie partly outside that room, clipped at the table's right edge.
class GridScrollBar : public QScrollBar
{
  public:
    using QScrollBar::QScrollBar;
    // Only the width changes; the height stays the style's.
    QSize sizeHint() const override { return {kScrollBarWidth, QScrollBar::sizeHint().height()}; }
};
} // namespace

// The model holds only the row count and the columns; every cell text comes from the query.
class GridModel : public QAbstractTableModel
{
  public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // A flat table: any valid parent has no rows or columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const GridColumn& column = columns[static_cast<std::size_t>(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            // Query numbers rows and columns from 1, the model from 0; with no query every cell is
            // empty.
            return query ? query(index.row() + 1, index.column() + 1) : QString();
        case Qt::TextAlignmentRole:
            // The column's horizontal alignment, always centred vertically.
            return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return column.textColor;
        case Qt::BackgroundRole:
            return QColor(255, 255, 255);
        default:
            return {};
        }
    }
    void reset(int newRows)
    {
        beginResetModel();
        // A negative count becomes 0 rows.
        rows = newRows < 0 ? 0 : newRows;
        endResetModel();
    }
    void setColumns(const std::vector<GridColumn>& newColumns)
    {
        // A reset, so the view drops its rows and selection and asks for everything again.
        beginResetModel();
        columns = newColumns;
        endResetModel();
    }

    int rows = 0;
    std::vector<GridColumn> columns;
    Grid::Query query;
};

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The header is hidden but still sets the row heights: Fixed keeps every row at the default
    // size set below.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setVerticalScrollBar(new GridScrollBar(Qt::Vertical, this));
    // The bar always shows, so the stretched last column ends at the same place whether or not the
    // rows overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setFixedWidth(kScrollBarWidth);
    // The columns reach the bar: the last one takes what the others leave of the table's width.
    horizontalHeader()->setStretchLastSection(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Each row is the font's line height plus 4 pixels; changeEvent repeats this when the font
    // changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes made during setItemCount or setValue are skipped here.
        if (!settingValue_)
            rowChanged();
    });
}

Grid::~Grid() = default;

void Grid::setColumns(const std::vector<GridColumn>& columns)
{
    model_->setColumns(columns);
    // A model reset can return the header's sections to their default sizes, so the widths are
    // applied after it.
    for (std::size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(static_cast<int>(i), columns[i].width);
}

int Grid::columnCountOf() const
{
    return static_cast<int>(model_->columns.size());
}

void Grid::setQuery(Query query)
{
    model_->query = std::move(query);
    // The model itself is unchanged, so a repaint is enough to fetch the new texts.
    viewport()->update();
}

void Grid::setItemCount(int rows)
{
    // The reset clears the selection; the flag keeps that from running the row action.
    settingValue_ = true;
    model_->reset(rows);
    for (std::size_t i = 0; i < model_->columns.size(); ++i)
        setColumnWidth(static_cast<int>(i), model_->columns[i].width);
    settingValue_ = false;
}

int Grid::itemCount() const
{
    return model_->rows;
}

std::vector<QString> Grid::item(int row) const
{
    std::vector<QString> texts;
    // A row outside 1..itemCount(), or no query, gives an empty list.
    if (row < 1 || row > model_->rows || !model_->query)
        return texts;
    for (int c = 1; c <= columnCountOf(); ++c)
        texts.push_back(model_->query(row, c));
    return texts;
}

int Grid::value() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With single selection there is at most one row; model row 4, for example, reads as 5.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void Grid::setValue(int row)
{
    settingValue_ = true;
    // Any row outside 1..itemCount(), 0 included, clears the selection.
    if (row < 1 || row > model_->rows) {
        clearSelection();
    } else {
        selectRow(row - 1);
        scrollTo(model_->index(row - 1, 0));
    }
    settingValue_ = false;
    // The program's selection runs the action even when the row was selected already.
    if (rowChangeAction_)
        rowChangeAction_();
}

void Grid::rowChanged()
{
    if (rowChangeAction_)
        rowChangeAction_();
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

} // namespace curvix::kit
