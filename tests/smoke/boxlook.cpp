// What the library's boxes and dialogs look like on a real X server.
//   boxlook show <case> <folder>
//     Opens the case's box or dialog (see kCases). Once it has been on the screen a moment, grabs
//     the window's pixels from the X server into <folder>/<case>.png and writes one line per
//     scroll bar it shows, "bar <direction> <x> <y> <width> <height> seen" when the server shows
//     every pixel of it as the bar draws itself, "... cut" otherwise; then "ready <case>". Ends
//     with exit code 0 when the window is closed.
//   boxlook ink <window id> <png> <x> <y> <width> <height>
//     Grabs any window from the X server into <png> and writes how many pixels of the rectangle
//     (in the window) are dark enough to be text.

#include "app/appstate.h"
#include "lib/inputrec.h"
#include "lib/inrec.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace
{

using curvix::InputRecRequest;
using curvix::InputValue;

std::string warningLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Недопустимый аргумент функции SQR\r\n";
    return text;
}

InputRecRequest manyRows(int style)
{
    InputRecRequest request;
    request.title = "Строки";
    request.style = style;
    for (int i = 1; i <= 99; ++i)
        request.captions.push_back("Строка " + std::to_string(i));
    request.values.assign(99, InputValue{std::string("текст")});
    request.formats.assign(99, curvix::InputFormat{0.0});
    return request;
}

InputRecRequest longList()
{
    std::vector<std::string> entries;
    for (int i = 1; i <= 300; ++i)
        entries.push_back("Пункт " + std::to_string(i));
    InputRecRequest request;
    request.title = "Список";
    request.captions = {"Выбор"};
    request.values = {curvix::DECNUM::fromInteger(1)};
    request.formats = {entries};
    return request;
}

const std::map<std::string, std::function<void()>> kCases = {
    {"tall0", [] { curvix::MSGMY("Curvix-QR", warningLines(1000), {}, 0); }},
    {"tall1", [] { curvix::MSGMY("Curvix-QR", warningLines(1000), {}, 1); }},
    {"tall2", [] { curvix::MSGMY("Curvix-QR", warningLines(1000), {}, 2); }},
    {"wide0", [] { curvix::MSGMY("Curvix-QR", std::string(6000, 'W'), {}, 0); }},
    {"wide1", [] { curvix::MSGMY("Curvix-QR", std::string(6000, 'W'), {}, 1); }},
    {"rows0", [] { curvix::INPUTREC(manyRows(0)); }},
    {"rows1", [] { curvix::INPUTREC(manyRows(1)); }},
    {"rows2", [] { curvix::INPUTREC(manyRows(2)); }},
    {"list", [] { curvix::INPUTREC(longList()); }},
};

// Whether the X server shows every pixel of the bar as the bar draws itself.
bool seenWhole(QWidget* window, QScrollBar* bar, const QImage& onScreen)
{
    const QRect place(bar->mapTo(window, QPoint(0, 0)), bar->size());
    if (!QRect(QPoint(0, 0), onScreen.size()).contains(place))
        return false;
    const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = onScreen.copy(place).convertToFormat(QImage::Format_RGB32);
    return drawn.size() == shown.size() && drawn == shown;
}

void report(const std::string& name, const std::string& folder)
{
    curvix::kit::Window* window = curvix::kit::openModalWindow();
    if (!window) {
        std::printf("no window\n");
        std::fflush(stdout);
        return;
    }
    const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage();
    onScreen.save(QString::fromStdString(folder + "/" + name + ".png"));
    for (QScrollBar* bar : window->findChildren<QScrollBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        const QPoint at = bar->mapTo(window, QPoint(0, 0));
        std::printf("bar %s %d %d %d %d %s\n", bar->orientation() == Qt::Vertical ? "vertical" : "horizontal",
                    at.x(), at.y(), bar->width(), bar->height(),
                    seenWhole(window, bar, onScreen) ? "seen" : "cut");
    }
    std::printf("ready %s\n", name.c_str());
    std::fflush(stdout);
}

int show(int argc, char** argv)
{
    curvix::kit::Application app(argc, argv);
    const std::string name = argv[2], folder = argv[3];
    const auto found = kCases.find(name);
    if (found == kCases.end()) {
        std::fprintf(stderr, "boxlook: no case %s\n", name.c_str());
        return 2;
    }
    const curvix::AppState state;
    curvix::setDialogColours({curvix::toQColor(state.ACLR[curvix::kFaceColour]),
                              curvix::toQColor(state.ACLR[curvix::kBackgroundColour]),
                              curvix::toQColor(state.ACLR[curvix::kFrameColour])});
    // A moment after the window is on the screen, once the server has drawn it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, name, folder] {
        const curvix::kit::Window* open = curvix::kit::openModalWindow();
        if (!open || !open->windowHandle() || !open->windowHandle()->isExposed())
            return;
        poll.stop();
        QTimer::singleShot(500, [name, folder] { report(name, folder); });
    });
    poll.start(100);
    found->second();
    return 0;
}

int ink(int argc, char** argv)
{
    QApplication app(argc, argv);
    const WId id = std::strtoul(argv[2], nullptr, 0);
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(id).toImage();
    image.save(QString::fromLocal8Bit(argv[3]));
    const QRect area(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 100)
                ++dark;
    std::printf("%d\n", dark);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "show" && argc == 4)
        return show(argc, argv);
    if (mode == "ink" && argc == 8)
        return ink(argc, argv);
    std::fprintf(stderr,
                 "usage: boxlook show <case> <folder> | boxlook ink <window id> <png> <x> <y> <w> <h>\n");
    return 2;
}
