// The X server's clock, read on a connection of our own: the server stamps
// a property change with its time and tells the window's owner. The wait
// for that answer is bounded, and a connection the server broke or closed
// gives a failure, not the end of the process.
#pragma once
#include <cstdint>

struct xcb_connection_t;

// How long a read waits for the server's answer.
constexpr int kServerClockBoundMs = 500;

// Changes a property of `window` (a window of connection `c` that selected
// property changes) and waits at most `boundMs` for the server's notice.
// False when no notice came in time, the server refused the change, or the
// connection broke; `ms` is then unchanged.
bool ReadServerTime(xcb_connection_t* c, std::uint32_t window, int boundMs, std::uint32_t* ms);
