// A window of a line box and a multi-line box with scroll bars, for menus opened through a real X
// server: at start each control's place in the window is written to stdout as
// "place <control> <x> <y>", and each menu that comes up as "menu <entry>|<entry>...", each entry
// as the user reads it (without the shortcut after the tab and without the ampersand).
//   menutexts

#include "platform/kit/entries.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/textbox.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <cstdio>

namespace
{

class MenuPrinter : public QObject
{
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::Show) {
            QStringList entries;
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            std::printf("menu %s\n", entries.join(QLatin1Char('|')).toUtf8().constData());
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }
};

void printPlace(const char* name, const QWidget* control, const QWidget* window)
{
    const QPoint centre = control->mapTo(window, control->rect().center());
    std::printf("place %s %d %d\n", name, centre.x(), centre.y());
}

} // namespace

int main(int argc, char** argv)
{
    curvix::kit::Application app(argc, argv);
    MenuPrinter printer;
    app.installEventFilter(&printer);

    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Меню"));
    window.resize(300, 260);
    auto* line = new curvix::kit::TextBox(&window);
    line->setGeometry(10, 10, 280, 24);
    line->setText(QStringLiteral("x^2"));
    auto* memo = new curvix::kit::MemoBox(&window);
    memo->setGeometry(10, 50, 280, 200);
    memo->setScrollBars(true, true);
    memo->setValue(QString(QStringLiteral("x").repeated(200) + QStringLiteral("\r\n")).repeated(100));
    window.show();

    printPlace("line", line, &window);
    printPlace("vertical", memo->verticalScrollBar(), &window);
    printPlace("horizontal", memo->horizontalScrollBar(), &window);
    std::fflush(stdout);
    return QApplication::exec();
}
