// Tells whether another X client holds a key combination: tries to grab it on
// the root window and lets it go again.
//   x11-grab-probe MODIFIERS KEY         e.g. "ctrl" "p", "alt" "r", "ctrl+shift" "e"
//   x11-grab-probe --hold MODIFIERS KEY  grabs it and keeps it until killed
//   x11-grab-probe --keycode KEY         prints the keycode that KEY is on now
// KEY is one character (looked up in the current keyboard mapping) or "#N",
// the keycode N itself.
// Exit status: 0 the combination is free (or held by --hold), 1 it is held,
// 2 usage or X error.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
uint16_t modifiersFrom(const std::string& text)
{
    uint16_t mask = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('+', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "ctrl") {
            mask |= XCB_MOD_MASK_CONTROL;
        } else if (part == "alt") {
            mask |= XCB_MOD_MASK_1;
        } else if (part == "shift") {
            mask |= XCB_MOD_MASK_SHIFT;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return mask;
}

xcb_keycode_t keycodeFor(xcb_connection_t* c, xcb_keysym_t wanted)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    if (!map) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    for (int code = setup->min_keycode; code <= setup->max_keycode && !found; ++code) {
        for (int s = 0; s < map->keysyms_per_keycode && s < 2; ++s) {
            if (syms[(code - setup->min_keycode) * map->keysyms_per_keycode + s] == wanted) {
                found = xcb_keycode_t(code);
            }
        }
    }
    std::free(map);
    return found;
}

xcb_keycode_t keycodeOf(xcb_connection_t* c, const char* key)
{
    if (key[0] == '#') {
        const int code = std::atoi(key + 1);
        return code > 0 && code < 256 ? xcb_keycode_t(code) : 0;
    }
    return std::strlen(key) == 1 ? keycodeFor(c, xcb_keysym_t(key[0])) : 0;
}
} // namespace

int main(int argc, char** argv)
{
    const bool hold = argc == 4 && std::strcmp(argv[1], "--hold") == 0;
    const bool printKeycode = argc == 3 && std::strcmp(argv[1], "--keycode") == 0;
    if (argc != 3 && !hold) {
        std::fprintf(stderr, "usage: x11-grab-probe [--hold] MODIFIERS KEY | --keycode KEY\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x11-grab-probe: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t key = keycodeOf(c, argv[argc - 1]);
    if (!key) {
        std::fprintf(stderr, "x11-grab-probe: no key for %s\n", argv[argc - 1]);
        return 2;
    }
    if (printKeycode) {
        std::printf("%d\n", key);
        xcb_disconnect(c);
        return 0;
    }
    const uint16_t mods = modifiersFrom(argv[argc - 2]);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root, mods, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    int status = 0;
    if (error) {
        status = error->error_code == XCB_ACCESS ? 1 : 2;
        std::free(error);
    } else if (hold) {
        std::printf("holding\n");
        std::fflush(stdout);
        pause();
        return 0;
    } else {
        xcb_ungrab_key(c, key, root, mods);
    }
    xcb_flush(c);
    xcb_disconnect(c);
    std::printf("%s\n", status == 0 ? "free" : status == 1 ? "held" : "error");
    return status;
}
