// The end-to-end tests' hold on GNOME Shell: unsafe mode opens Eval and
// Screenshot to them, and `velomireTests` gives them a pointer and a keyboard
// of their own and what the shell knows of its windows.
/* exported init enable disable */
const { Clutter, GLib } = imports.gi;
const AltTab = imports.ui.altTab;
const Main = imports.ui.main;

function makeTestApi() {
    const seat = Clutter.get_default_backend().get_default_seat();
    const pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    const now = () => GLib.get_monotonic_time();
    const pressed = down => (down ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
    const keyState = down => (down ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    // One line a window: pid|title|x,y,width,height|on all workspaces|
    // skips the task bar|in the window switcher|its workspace (-1: all)|
    // transient for (the title of the window it names, or "-").
    const describe = (window, switcher) => {
        const frame = window.get_frame_rect();
        const parent = window.get_transient_for();
        const workspace = window.get_workspace();
        return [window.get_pid(), window.get_title() ?? '', [frame.x, frame.y, frame.width, frame.height].join(','),
            window.is_on_all_workspaces(), window.skip_taskbar, switcher.includes(window),
            window.is_on_all_workspaces() || !workspace ? -1 : workspace.index(),
            parent ? parent.get_title() ?? '' : '-'].join('|');
    };
    return {
        move(x, y) {
            pointer.notify_absolute_motion(now(), x, y);
        },
        button(button, down) {
            pointer.notify_button(now(), button, pressed(down));
        },
        key(name) {
            const keyval = Clutter[`KEY_${name}`];
            keyboard.notify_keyval(now(), keyval, keyState(true));
            keyboard.notify_keyval(now(), keyval, keyState(false));
        },
        windows() {
            const switcher = AltTab.getWindows(null);
            return global.get_window_actors().map(actor => describe(actor.meta_window, switcher)).join('\n');
        },
        showWorkspace(index) {
            global.workspace_manager.get_workspace_by_index(index).activate(global.get_current_time());
            return global.workspace_manager.get_active_workspace_index();
        },
    };
}

function init() {}

function enable() {
    Main.messageTray.bannerBlocked = true;
    global.context.unsafe_mode = true;
    globalThis.velomireTests = makeTestApi();
}

function disable() {
    delete globalThis.velomireTests;
}
