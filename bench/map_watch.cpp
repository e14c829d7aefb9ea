// Starts a program and tells how long it took until its first window was
// mapped on the X screen of $DISPLAY: watches the root window's children,
// so the moment is the X server's own report, not a poll.
//   map_watch PROGRAM [ARGUMENTS...]
// Prints "MILLISECONDS PID" once a window whose _NET_WM_PID is the program's
// is mapped, and leaves the program running (its output goes to /dev/null).
// Exit status: 0 done, 1 the program ended or showed nothing within 20 s
// (it is killed then), 2 usage or X error.
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The _NET_WM_PID of window, or -1.
long windowPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        pid = long(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_watch PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) {
        xcb_screen_next(&it);
    }
    const xcb_window_t root = it.data->root;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the watch is in place before the program starts.
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "map_watch: cannot watch the root window (X error %d)\n", error->error_code);
        std::free(error);
        return 2;
    }

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("map_watch: fork");
        return 2;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
        close(xcb_get_file_descriptor(c));
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (nowMs() - start < 20000) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const double at = nowMs();
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && windowPid(c, window, pidAtom) == long(child)) {
                std::printf("%.0f %ld\n", at - start, long(child));
                return 0;
            }
        }
        if (xcb_connection_has_error(c)) {
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "map_watch: %s ended before showing a window\n", argv[1]);
            return 1;
        }
        poll(&fd, 1, 50);
    }
    std::fprintf(stderr, "map_watch: %s showed no window\n", argv[1]);
    kill(child, SIGKILL);
    return 1;
}
