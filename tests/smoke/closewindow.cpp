// Asks an X11 window to close the way a window manager's close box does: a WM_DELETE_WINDOW
// client message, so the program handles it as a user's close and exits normally.
//   closewindow <window id>
// Or waits for the next top-level window whose caption holds the text to be mapped, sends it the
// close request that many milliseconds after the map (0: at once), and tells whether the window
// went away within the seconds given, and how soon. "ready" on the standard output says that the
// wait has begun, so that the caller may open the window then. Exit code 0: closed; 3: still
// mapped; 4: no such window was mapped in time.
//   closewindow --on-map <caption text> <delay ms> <seconds>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <thread>

namespace
{

bool sendCloseRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return sent != 0;
}

// The window's caption as the program set it (UTF-8); empty when it has none.
std::string caption(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string text;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &left,
                           &data) == Success &&
        data) {
        text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

// The next event within the time left, false when the time is up.
bool nextEvent(Display* display, std::chrono::steady_clock::time_point deadline, XEvent& event)
{
    while (!XPending(display)) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval wait{static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    XNextEvent(display, &event);
    return true;
}

int closeOnMap(Display* display, const char* text, int delayMs, int seconds)
{
    const Window root = DefaultRootWindow(display);
    // Without a window manager the program's windows are the root's children: their maps and
    // unmaps all reach the root's substructure.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    XEvent event{};
    Window target = None;
    while (target == None) {
        if (!nextEvent(display, deadline, event)) {
            std::printf("no window '%s' was mapped\n", text);
            return 4;
        }
        if (event.type == MapNotify && caption(display, event.xmap.window).find(text) != std::string::npos)
            target = event.xmap.window;
    }
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (!sendCloseRequest(display, target))
        return 1;
    const auto sent = std::chrono::steady_clock::now();
    deadline = sent + std::chrono::seconds(seconds);
    while (nextEvent(display, deadline, event)) {
        if ((event.type == UnmapNotify && event.xunmap.window == target) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == target)) {
            const auto took = std::chrono::steady_clock::now() - sent;
            std::printf(
                "closed after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
            return 0;
        }
    }
    std::printf("still mapped 0x%lx\n", target);
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    const bool onMap = argc == 5 && std::strcmp(argv[1], "--on-map") == 0;
    if (argc != 2 && !onMap) {
        std::fprintf(stderr, "usage: closewindow <window id>\n"
                             "       closewindow --on-map <caption text> <delay ms> <seconds>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "closewindow: no display\n");
        return 1;
    }
    int code = 0;
    if (onMap)
        code = closeOnMap(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    else
        code = sendCloseRequest(display, std::strtoul(argv[1], nullptr, 0)) ? 0 : 1;
    XCloseDisplay(display);
    return code;
}
