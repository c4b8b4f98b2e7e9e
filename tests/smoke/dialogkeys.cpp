// A data-entry dialog of a text row, a time row, an action row and a second text row, for keys
// sent through a real X server: every change of the keyboard focus is written to stdout as
// "focus <control>" (the action row's button as "<box> button"), and once the dialog has closed
// each row's value as "value <row> <text>".
//   dialogkeys

#include "lib/inputrec.h"
#include "platform/kit/entries.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/settings.h"

#include <QApplication>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    curvix::kit::Application app(argc, argv);
    curvix::kit::setEnterMovesFocus(true);
    QObject::connect(&app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (!now)
            return;
        std::string name = now->objectName().toStdString();
        if (auto* box = qobject_cast<curvix::kit::ButtonBox*>(now->parentWidget()))
            name = box->objectName().toStdString() + " button";
        std::printf("focus %s\n", name.c_str());
        std::fflush(stdout);
    });

    curvix::InputRecRequest request;
    request.title = "Клавиши";
    request.captions = {"Имя", "Время", "Файл", "Примечание"};
    request.values = {std::string("a"), std::string("12:30:00"), std::string("old"), std::string("b")};
    request.formats = {0.0, std::string("HH:mm:ss"),
                       curvix::InputAction([] { return std::optional<std::string>("chosen"); }), 0.0};
    request.buttons = {"Ok", "Отмена"};
    const std::vector<curvix::InputValue> values = curvix::INPUTREC(request);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string* text = std::get_if<std::string>(&values[i]);
        std::printf("value %zu %s\n", i + 1, text ? text->c_str() : "(none)");
    }
    std::fflush(stdout);
    return 0;
}
