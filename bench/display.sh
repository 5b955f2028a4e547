# Shared by the whole-process benchmarks: a private Xvfb with openbox, and the
# clock started for a private user. Source it; set "binary" first.
work="$(mktemp -d)"
pids=()
cleanup() {
    # The clock first, then its window manager and display.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -u "$displayfd" number
export DISPLAY=":$number"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/home" "$work/config" "$work/run"
chmod 700 "$work/run"

# Starts the clock in the background; its process id is in "clock".
start_clock() {
    (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" exec "$binary") &
    clock=$!
    pids+=("$clock")
}
