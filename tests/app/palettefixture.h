#pragma once
// The main window with a formula list file in a temporary folder, and the means to drive the
// functions palette while its modal loop runs: choose an item of the list's real context menu,
// answer the real formula dialog.

#include "app/appstate.h"
#include "app/standartfun.h"
#include "app/wingra.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"
#include "tests/support/whenwindow.h"
#include "tests/support/wingrawindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <cctype>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace curvix::test
{

/// \brief A test case's description as a GoogleTest name: letters and digits kept, the rest "_".
inline std::string caseName(const char* what)
{
    std::string name;
    for (const char* p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

/// \brief Opens the list's context menu as a right click on entry `row` would (press, release,
/// then the menu event the window system sends) and clicks its item `text`; returns once
/// everything the item started has finished.
inline void chooseFromContextMenu(QAbstractItemView* list, const QString& text, int row = 0)
{
    const QModelIndex index = list->model()->index(row, 0);
    const QPoint at = index.isValid() ? list->visualRect(index).center() : QPoint(5, 5);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        ADD_FAILURE() << "the list's menu did not open";
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            // The item's action runs from the loop once the menu has closed.
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    menu->close();
}

/// The formula dialog as the user saw it when it opened.
struct SeenFormulaDialog {
    QString caption; ///< the window's caption bar
    QString label;   ///< the caption of its one row, Label_1
    QString initial; ///< the text Control_01 held
    QSize size;      ///< the window's outer size
    QString ok;      ///< the texts of BUTTON_1 and BUTTON_2
    QString cancel;
};

/// Answers the real data-entry dialog WinInPut each time it opens, in order: an answer is typed
/// over the text of Control_01 and confirmed with BUTTON_1; an answer of nullopt presses BUTTON_2.
/// A dialog that opens without an answer fails the test and is cancelled.
class FormulaDialogAnswers
{
  public:
    void answer(std::optional<std::string> text) { answers_.push_back(std::move(text)); }
    const std::vector<SeenFormulaDialog>& requests() const { return seen_; }

    /// Starts waiting for the dialog; it keeps waiting until stopPolls().
    void start()
    {
        whenWindow(kInputWindowName, [this](kit::Window* dialog) {
            if (dialog != answered_)
                respond(dialog);
            start();
        });
    }

  private:
    static constexpr const char* kInputWindowName = "WinInPut";

    void respond(kit::Window* dialog)
    {
        answered_ = dialog;
        auto* label = dialog->find<kit::Label>("Label_1");
        auto* box = dialog->find<kit::TextBox>("Control_01");
        auto* ok = dialog->find<kit::Button>("BUTTON_1");
        auto* cancel = dialog->find<kit::Button>("BUTTON_2");
        if (!label || !box || !ok || !cancel) {
            ADD_FAILURE() << "the formula dialog lacks a control";
            dialog->close();
            return;
        }
        seen_.push_back({dialog->windowTitle(), label->text(), box->text(), dialog->outerSize(), ok->text(),
                         cancel->text()});
        if (answers_.empty()) {
            ADD_FAILURE() << "the formula dialog opened without an answer";
            QTest::mouseClick(cancel, Qt::LeftButton);
            return;
        }
        const std::optional<std::string> answer = answers_.front();
        answers_.pop_front();
        if (!answer) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            return;
        }
        const QString text = QString::fromStdString(*answer);
        // Typed as the user types; a TAB, CR or LF, which the keyboard would not put into a
        // one-line box, is set.
        if (text.contains(QRegularExpression("[\\t\\r\\n]"))) {
            box->setText(text);
        } else {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    std::deque<std::optional<std::string>> answers_;
    std::vector<SeenFormulaDialog> seen_;
    QPointer<kit::Window> answered_;
};

class PaletteFixture : public WinGraWindow
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        state = AppState::forFolder(folder.path().toStdString());
        WinGraWindow::SetUp();
        fields = {controls.txtCalc1, controls.txtCalc2};
        answers.start();
    }

    bool writeList(const QByteArray& bytes) const { return folder.write(kUserFormulaFileName, bytes); }
    QByteArray listFile() const { return folder.read(kUserFormulaFileName); }
    QString listFileName() const { return folder.file(kUserFormulaFileName); }

    /// Opens the palette as ButFun does, runs `whileOpen` once it is shown and returns when it has
    /// closed; a palette that `whileOpen` leaves open is closed by its close box.
    void openPalette(const std::function<void(kit::Window*)>& whileOpen)
    {
        whenWindow(kPaletteWindowName, [whileOpen](kit::Window* palette) {
            QPointer<kit::Window> alive(palette);
            whileOpen(palette);
            if (alive && !alive->isReleased())
                alive->close();
        });
        STANDARTFUN(state, fields);
    }

    /// Gives the control the focus as a click or Tab would, so that its got-focus action runs.
    void focus(QWidget* field)
    {
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    FormulaFields fields;
    FormulaDialogAnswers answers;
};

/// The palette's list box.
inline kit::ListBox* paletteList(kit::Window* palette)
{
    auto* list = palette->find<kit::ListBox>("lstFun");
    EXPECT_NE(list, nullptr);
    return list;
}

/// The entries the list box shows, in order.
inline std::vector<std::string> entriesOf(const kit::ListBox& list)
{
    std::vector<std::string> entries;
    for (int n = 1; n <= list.itemCount(); ++n)
        entries.push_back(list.itemText(n).toStdString());
    return entries;
}

} // namespace curvix::test
