// A window closed while one of its controls shows a popup (an edit menu, a dropped list, a
// calendar) or runs the loop of a menu: the popup closes with the window and the program goes on.

#include "platform/kit/choices.h"
#include "platform/kit/entries.h"
#include "platform/kit/menus.h"
#include "platform/kit/textbox.h"
#include "platform/kit/window.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace curvix::kit
{
namespace
{

// A control that keeps its menu on its own stack while the menu's loop runs: deleting the window
// inside that loop would free the menu as if it were on the heap.
class StackMenuBox : public QWidget
{
  public:
    explicit StackMenuBox(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Добавить"));
        menu.exec(event->globalPos());
    }
};

// A window of the given name and size, still open to controls being added.
Window* defineWindow(const char* name, int width, int height)
{
    WindowDefinition definition;
    definition.name = name;
    definition.width = width;
    definition.height = height;
    return Window::define(definition);
}

void openEditMenu(QWidget* control)
{
    const QPoint at(control->width() / 2, control->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &event);
}

struct PopupCase {
    const char* what;
    std::function<QWidget*(Window*)> add; ///< adds the control to the window
    std::function<void(QWidget*)> open;   ///< opens its popup (may run the popup's own loop)
};

void PrintTo(const PopupCase& c, std::ostream* os)
{
    *os << c.what;
}

template <class T> std::function<QWidget*(Window*)> adding(QRect place = QRect(10, 10, 120, 24))
{
    return [place](Window* w) { return w->add<T>("Control_01", place); };
}

std::function<void(QWidget*)> menuOfTheKit()
{
    return [](QWidget* control) {
        Menu menu(control);
        menu.addItem(QStringLiteral("Добавить"), [] {});
        menu.addItem(QStringLiteral("Изменить"), [] {});
        trackPopupMenu(&menu, control->mapToGlobal(QPoint(0, control->height())), control->window());
    };
}

const PopupCase kPopups[] = {
    {"text box edit menu", adding<TextBox>(), openEditMenu},
    {"masked box edit menu", adding<MaskedBox>(), openEditMenu},
    {"multi-line box edit menu", adding<MemoBox>(QRect(10, 10, 200, 60)), openEditMenu},
    {"password box edit menu", adding<PasswordBox>(), openEditMenu},
    {"character-mask box edit menu", adding<CharMaskBox>(), openEditMenu},
    {"box with a button edit menu", adding<ButtonBox>(), openEditMenu},
    {"date box edit menu", adding<DateTextBox>(), openEditMenu},
    {"spinner edit menu", adding<Spinner>(), openEditMenu},
    {"time box edit menu", adding<TimeBox>(), openEditMenu},
    {"date entry edit menu", adding<DateBox>(), openEditMenu},
    {"date entry calendar", adding<DateBox>(),
     [](QWidget* c) {
         // A click on its arrow drops the calendar.
         QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() - 6, c->height() / 2));
     }},
    {"drop-down list",
     [](Window* w) {
         auto* list = w->add<ComboBox>("Control_01", QRect(10, 10, 120, 24));
         list->addItems({"one", "two", "three"});
         return list;
     },
     [](QWidget* c) { static_cast<ComboBox*>(c)->showPopup(); }},
    {"date picker calendar", adding<DatePicker>(QRect(10, 10, 20, 24)),
     [](QWidget* c) { static_cast<DatePicker*>(c)->showCalendar(); }},
    {"menu of the kit in its own loop", adding<TextBox>(), menuOfTheKit()},
    {"menu held on the control's stack", adding<StackMenuBox>(), openEditMenu},
};

class WindowClosedUnderAPopup : public ::testing::TestWithParam<PopupCase>
{
  protected:
    void TearDown() override { test::stopPolls(); }
};

TEST_P(WindowClosedUnderAPopup, ClosesThePopupAndTheProgramGoesOn)
{
    const PopupCase& c = GetParam();
    test::Watchdog watchdog(8000);
    QPointer<Window> win = defineWindow("WinPopup", 300, 200);
    QWidget* control = c.add(win);
    win->endDefinition();

    QPointer<QWidget> popup;
    bool popupVisibleAfterClose = false;
    test::whenModal([&](QWidget* modal) {
        control->setFocus(Qt::OtherFocusReason);
        // The popup may run a loop of its own: opened from the loop, not from this call.
        QTimer::singleShot(0, control, [&] { c.open(control); });
        test::pollFromLoop([&, modal] {
            popup = QApplication::activePopupWidget();
            if (!popup)
                return false;
            modal->close(); // as the window manager's close request does
            popupVisibleAfterClose = popup && popup->isVisible();
            return true;
        });
    });
    win->activate();

    EXPECT_FALSE(popupVisibleAfterClose) << "the popup closed with its window";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(window("WinPopup"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(win.isNull()) << "the window is destroyed once the popup's loop has returned";
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EveryControl, WindowClosedUnderAPopup, ::testing::ValuesIn(kPopups),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The item chosen in a menu's own loop releases the menu's window (as the palette's insertion
// does): the window goes only once the menu's loop has returned to the control that opened it.
TEST(WindowReleasedFromAMenu, GoesAfterTheMenuHasReturned)
{
    test::Watchdog watchdog(8000);
    QPointer<Window> win = defineWindow("WinMenuAction", 300, 200);
    auto* field = win->add<TextBox>("txtA", QRect(10, 10, 120, 24));
    win->endDefinition();

    bool chosen = false;
    bool fieldAliveAfterMenu = false;
    test::whenModal([&](QWidget*) {
        QTimer::singleShot(0, field, [&] {
            QPointer<TextBox> guard(field);
            Menu menu(field);
            menu.addItem(QStringLiteral("Вставить"), [&] {
                chosen = true;
                win->release();
            });
            test::pollFromLoop([&menu] {
                if (QApplication::activePopupWidget() != &menu)
                    return false;
                QTest::keyClick(&menu, Qt::Key_Down);
                QTest::keyClick(&menu, Qt::Key_Return);
                return true;
            });
            trackPopupMenu(&menu, field->mapToGlobal(QPoint(0, field->height())), win);
            fieldAliveAfterMenu = !guard.isNull();
        });
    });
    win->activate();

    EXPECT_TRUE(chosen);
    EXPECT_TRUE(fieldAliveAfterMenu) << "the control outlived the loop of its menu";
    EXPECT_EQ(window("WinMenuAction"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
}

// A box open over a window goes with that window: both loops return.
TEST(WindowReleasedUnderItsBox, ReleasesTheBoxItOwns)
{
    test::Watchdog watchdog(8000);
    QPointer<Window> dialog = defineWindow("WinOwner", 300, 200);
    dialog->endDefinition();

    QPointer<Window> box;
    bool boxReturned = false;
    test::whenModal([&](QWidget*) {
        QTimer::singleShot(0, dialog, [&] {
            box = defineWindow("WinBoxOver", 200, 100);
            box->endDefinition();
            EXPECT_EQ(box->parentWidget(), dialog.data()) << "owned by the open dialog";
            test::pollFromLoop([&] {
                if (openModalWindow() != box)
                    return false;
                dialog->release();
                return true;
            });
            box->activate();
            boxReturned = true;
        });
    });
    dialog->activate();

    EXPECT_TRUE(boxReturned);
    EXPECT_EQ(window("WinBoxOver"), nullptr);
    EXPECT_EQ(window("WinOwner"), nullptr);
    EXPECT_EQ(openModalWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(box.isNull());
}

} // namespace
} // namespace curvix::kit
