#pragma once
// The main window with a formula list file in a temporary folder, and the means to drive the
// functions palette while its modal loop runs: act once a named window is open, choose an item of
// the list's real context menu, answer the formula dialog.

#include "app/appstate.h"
#include "app/standartfun.h"
#include "app/wingra.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/support/modal.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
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

inline const char* const kPollerName = "palette-test-poller";

/// \brief Runs the action once, as soon as the condition holds (polled from the running loop).
inline void when(std::function<bool()> condition, std::function<void()> action)
{
    auto* timer = new QTimer(qApp);
    timer->setObjectName(kPollerName);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, condition = std::move(condition), action = std::move(action)] {
                         if (!condition())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         action();
                     });
    timer->start();
}

/// \brief Runs the action with the kit's window `name` once it is the innermost open modal window.
inline void whenWindow(const std::string& name, std::function<void(kit::Window*)> action)
{
    auto open = [name] {
        kit::Window* w = kit::openModalWindow();
        return w && w->isVisible() && kit::foldName(w->name()) == kit::foldName(name);
    };
    when(open, [action = std::move(action)] { action(kit::openModalWindow()); });
}

/// \brief Opens the list's context menu as a right click on entry `row` would (press, release,
/// then the menu event the window system sends) and clicks its item
/// `text`; returns once the menu and everything the item started have finished.
inline void chooseFromContextMenu(QAbstractItemView* list, const QString& text, int row = 0)
{
    when([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
         [text] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             for (QAction* action : menu->actions()) {
                 if (action->text() == text) {
                     QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                     return;
                 }
             }
             ADD_FAILURE() << "no menu item " << text.toStdString();
             menu->close();
         });
    const QModelIndex index = list->model()->index(row, 0);
    const QPoint at = index.isValid() ? list->visualRect(index).center() : QPoint(5, 5);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

/// The answers the formula dialog gives, in order, and the requests it was asked with. An answer
/// of nullopt is a cancel.
class FormulaDialogAnswers
{
  public:
    void answer(std::optional<std::string> text) { answers_.push_back(std::move(text)); }
    const std::vector<InputRecRequest>& requests() const { return requests_; }

    FormulaDialog dialog()
    {
        return [this](const InputRecRequest& request) {
            requests_.push_back(request);
            std::vector<InputValue> values(request.captions.size());
            if (answers_.empty()) {
                ADD_FAILURE() << "the formula dialog opened without an answer";
                return values;
            }
            if (answers_.front() && !values.empty())
                values[0] = *answers_.front();
            answers_.pop_front();
            return values;
        };
    }

  private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<InputRecRequest> requests_;
};

class PaletteFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        loadResources();
        kit::setToolTipMaxWidth(500);
        kit::setEnterMovesFocus(true);
        kit::setInsertToggle(true);
        state = AppState::forFolder(folder.path().toStdString());
        const WinGraControls controls = buildWinGra(state);
        mainWindow = controls.window;
        mainWindow->show();
        mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
        fields = {controls.txtCalc1, controls.txtCalc2};
    }

    void TearDown() override
    {
        // A poller whose window never came (the test failed first) must not act in the next test.
        for (QTimer* poller : qApp->findChildren<QTimer*>(kPollerName, Qt::FindDirectChildrenOnly))
            delete poller;
        if (mainWindow)
            mainWindow->release();
        QApplication::processEvents();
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
        STANDARTFUN(state, fields, answers.dialog());
    }

    /// Gives the control the focus as a click or Tab would, so that its got-focus action runs.
    void focus(QWidget* field)
    {
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    TempFolder folder;
    AppState state;
    kit::Window* mainWindow = nullptr;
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
