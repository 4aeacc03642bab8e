/* A keyboard and a pointer for a headless compositor's seat, held until standard input ends.
 *
 * A headless compositor has no input devices, and a client binds a keyboard or a pointer
 * only while the seat has one: keys that a short-lived tool brings with a keyboard of its
 * own reach no window that has not bound it yet, and the moves and clicks of
 * `swaymsg seat - cursor` reach none at all. One keyboard with one German keymap for the
 * whole session, too: with a new keymap for every run of a tool, XWayland reads the first
 * keys of a run with the last run's keymap.
 *
 * Standard input is typed as it arrives, 1 ms after each key as a keyboard scanner types:
 * UTF-8 text as the German keyboard types it (Shift or AltGr where needed), a newline as
 * Return, ESC (0x1b) as Escape. A character that the keyboard lacks ends it with status 1.
 *
 *     wayland_input      (on the compositor of WAYLAND_DISPLAY)
 */
#define _GNU_SOURCE
#include "virtual-keyboard-client.h"
#include "virtual-pointer-client.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

struct globals {
    struct wl_seat* seat;
    struct zwlr_virtual_pointer_manager_v1* pointers;
    struct zwp_virtual_keyboard_manager_v1* keyboards;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version)
{
    struct globals* globals = data;
    (void)version;
    if (!globals->seat && strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointers =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals->keyboards =
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static void fail(const char* message)
{
    fprintf(stderr, "wayland_input: %s\n", message);
    exit(1);
}

/* The German keyboard's keymap, handed to the compositor in a memory file. */
static struct xkb_keymap* send_keymap(struct zwp_virtual_keyboard_v1* keyboard)
{
    const struct xkb_rule_names names = {"evdev", "pc105", "de", "", ""};
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_keymap* keymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (!keymap)
        fail("no German keymap (is xkb-data installed?)");
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size)
        fail("cannot write the keymap to a memory file");
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    close(fd);
    free(text);
    xkb_context_unref(context);
    return keymap;
}

struct key {
    xkb_keycode_t code;
    xkb_mod_mask_t modifiers;
};

/* The key and the modifiers that type a keysym, on the first level that has it alone. */
static int find_key(struct xkb_keymap* keymap, xkb_keysym_t wanted, struct key* found)
{
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms;
            if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) != 1
                || syms[0] != wanted)
                continue;
            xkb_mod_mask_t masks[1] = {0};
            xkb_keymap_key_get_mods_for_level(keymap, code, 0, level, masks, 1);
            found->code = code;
            found->modifiers = masks[0];
            return 1;
        }
    }
    return 0;
}

static uint32_t now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static void type_character(struct wl_display* display, struct zwp_virtual_keyboard_v1* keyboard,
                           struct xkb_keymap* keymap, uint32_t character)
{
    const xkb_keysym_t keysym = character == '\n' ? XKB_KEY_Return
                                : character == 0x1b ? XKB_KEY_Escape
                                                    : xkb_utf32_to_keysym(character);
    struct key key;
    if (!find_key(keymap, keysym, &key)) {
        fprintf(stderr, "wayland_input: the German keyboard has no key for U+%04X\n", character);
        exit(1);
    }
    /* Evdev codes: the keymap's codes less 8. */
    if (key.modifiers)
        zwp_virtual_keyboard_v1_modifiers(keyboard, key.modifiers, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), key.code - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), key.code - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (key.modifiers)
        zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    if (wl_display_flush(display) < 0)
        fail("the compositor is gone");
    const struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
}

int main(void)
{
    static const struct wl_registry_listener listener = {on_global, on_global_remove};
    struct globals globals = {NULL, NULL, NULL};
    struct wl_display* display = wl_display_connect(NULL);
    if (!display)
        fail("no Wayland display to connect to");
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
    if (wl_display_roundtrip(display) < 0 || !globals.seat || !globals.pointers
        || !globals.keyboards)
        fail("the compositor offers no seat, virtual pointer or virtual keyboard");

    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    struct zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
    struct xkb_keymap* keymap = send_keymap(keyboard);
    if (wl_display_roundtrip(display) < 0)
        fail("the compositor refused the keyboard or the pointer");

    /* UTF-8, decoded across reads: a character may arrive in two of them. */
    unsigned char buffer[256];
    uint32_t character = 0;
    int continuation = 0;
    ssize_t count;
    while ((count = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            const unsigned char byte = buffer[i];
            if (continuation > 0 && (byte & 0xC0) == 0x80) {
                character = character << 6 | (byte & 0x3F);
                --continuation;
            } else {
                continuation = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
                character = byte & (continuation ? 0x3F >> continuation : 0x7F);
            }
            if (continuation == 0)
                type_character(display, keyboard, keymap, character);
        }
    }
    xkb_keymap_unref(keymap);
    wl_display_disconnect(display);
    return count < 0 ? 1 : 0;
}
