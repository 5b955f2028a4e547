// The floor the clock's running cost is measured against: the least a program
// can do to show a changing 150 x 150 picture ten times a second on X11. With
// "sleep", the floor of a clock out of sight: a loop that only sleeps 100 ms.
// Usage: shm_floor [sleep] (runs until it is killed)
#include "floor_loop.h"

int main(int argc, char** argv) { floor_loop::Run(floor_loop::Asked(argc, argv, "sleep")); }
