// Starts a program under X and waits for its main window, whose title holds NAME, to be
// mapped: prints how long that took and where the window stands, optionally runs a command
// (a screenshot) a while later, then closes the window as the window manager's close button
// does and waits for the program to end. Used by the screenshot test and the start-up
// benchmark.
//
//   lumrask_window_probe [--name NAME] [--settle-ms N] [--then COMMAND] -- PROGRAM [ARGS...]
//
// Prints "shown_ms=T" (mapped), "drawn_ms=T" (text drawn in the status bar's first panel),
// "window=X,Y,WxH" and "exit=CODE"; exits 0 when the window was drawn and the program ended
// with 0.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool titleHas(Display* display, Window window, const std::string& name) {
    char* title = nullptr;
    if (!XFetchName(display, window, &title) || !title) return false;
    const bool has = std::strstr(title, name.c_str()) != nullptr;
    XFree(title);
    return has;
}

// Waits for the next X event, at most until the deadline.
bool nextEvent(Display* display, XEvent* event, Clock::time_point deadline) {
    while (!XPending(display)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, event);
    return true;
}

// Whether the status bar's first panel, at the window's bottom left, holds dark text pixels.
bool panelDrawn(Display* display, Window window, int width, int height) {
    constexpr int kPanelWidth = 100, kStatusBarHeight = 19;
    if (width < kPanelWidth || height < kStatusBarHeight) return false;
    XImage* image = XGetImage(display, window, 0, height - kStatusBarHeight, kPanelWidth,
                              kStatusBarHeight, AllPlanes, ZPixmap);
    if (!image) return false;
    int dark = 0;
    for (int y = 0; y < kStatusBarHeight; ++y) {
        for (int x = 0; x < kPanelWidth; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned long grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            dark += grey < 96;
        }
    }
    XDestroyImage(image);
    return dark >= 20;
}

int waitForExit(pid_t child, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = "Lumrask";
    std::string then;
    int settleMs = 0;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--settle-ms" && i + 1 < argc) {
            settleMs = std::atoi(argv[++i]);
        } else if (arg == "--then" && i + 1 < argc) {
            then = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [options] -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[i + 1], argv + i + 1);
        std::perror("execv");
        std::_Exit(127);
    }

    Window shown = 0;
    const auto deadline = start + std::chrono::seconds(20);
    XEvent event;
    while (!shown && nextEvent(display, &event, deadline)) {
        if (event.type == MapNotify && titleHas(display, event.xmap.window, name)) {
            shown = event.xmap.window;
        }
    }
    if (!shown) {
        std::fprintf(stderr, "no window titled %s appeared\n", name.c_str());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return 1;
    }
    std::printf("shown_ms=%.1f\n", msSince(start));

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, shown, &attributes);
    int x = 0, y = 0;
    Window ignored;
    XTranslateCoordinates(display, shown, root, 0, 0, &x, &y, &ignored);
    while (!panelDrawn(display, shown, attributes.width, attributes.height)) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "the status bar was never drawn\n");
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("drawn_ms=%.1f\n", msSince(start));
    std::printf("window=%d,%d,%dx%d\n", x, y, attributes.width, attributes.height);
    std::fflush(stdout);

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    if (!then.empty() && std::system(then.c_str()) != 0)
        std::fprintf(stderr, "%s failed\n", then.c_str());

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = shown;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, shown, False, NoEventMask, &close);
    XFlush(display);
    const int code = waitForExit(child, 10000);
    std::printf("exit=%d\n", code);
    XCloseDisplay(display);
    return code == 0 ? 0 : 1;
}
