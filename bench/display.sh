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

# Starts a private Xvfb with openbox; its display name goes into the variable
# named by $1 and the X server's process id into "xserver".
new_display() {
    local displayfd number
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xserver=$!
    pids+=("$xserver")
    read -r -u "$displayfd" number
    exec {displayfd}>&-
    printf -v "$1" ':%s' "$number"
    DISPLAY=":$number" openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
}
new_display DISPLAY
export DISPLAY
clock_xserver=$xserver
sleep 1

mkdir -p "$work/home" "$work/config" "$work/run"
chmod 700 "$work/run"

# Starts the clock in the background; its process id is in "clock".
start_clock() {
    (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" exec "$binary") &
    clock=$!
    pids+=("$clock")
}

# CPU time, all threads, from schedstat; "seconds" is the measured time.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# CPU nanoseconds of each process over the measured seconds, in the order given.
measure() {
    local start=() end=() pid
    for pid in "$@"; do start+=("$(cpu_ns "$pid")"); done
    sleep "$seconds"
    for pid in "$@"; do end+=("$(cpu_ns "$pid")"); done
    for i in "${!start[@]}"; do echo $((end[i] - start[i])); done
}
per_second() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%.2f", ns / s / 1e6 }'; }
# Prints the named ratio of two CPU times.
ratio() { awk -v c="$2" -v f="$3" -v what="$1" 'BEGIN { printf "%s: %.2f\n", what, c / f }'; }
# Private memory from smaps_rollup: USS (pages no other process maps) and PSS.
memory() { awk '/^Private_(Clean|Dirty):/ { uss += $2 } /^Pss:/ { pss = $2 } END { printf "USS %.1f MB, PSS %.1f MB", uss / 1024, pss / 1024 }' /proc/"$1"/smaps_rollup; }
