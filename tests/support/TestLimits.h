// How long a test waits, at most, for what only a hang keeps from coming: an
// event handled, a window shown, a helper program or the program itself up.
// A test waits for effects, never for time; these limits only decide when
// waiting has become pointless. Each is the time its step takes on a quiet
// machine times one scale, the build's ZVN_HANG_SCALE (cmake/Zelvanor.cmake),
// which CTest's time-outs of the tests share: a machine at six times its
// cores' load, which runs each process at about a sixth of its quiet speed,
// still passes. A limit costs nothing while nothing hangs.
//
// Limits that judge speed (the drawing tests' figures) are not of this kind
// and stay where their tests set them.
#pragma once

#include "HangScale.h"

inline constexpr int kHangScale = ZVN_HANG_SCALE;

// The limit of a wait whose step takes up to quietMs on a quiet machine.
constexpr int HangMs(int quietMs)
{
    return quietMs * kHangScale;
}

// An effect in the test's own process or of something it drives directly:
// an event or a key handled, a window shown, drawn or gone, a worker
// thread's or a loopback server's answer, a dialog opened and driven.
inline constexpr int kEffectMs = HangMs(1000);
// A helper program up and answering: a virtual display, a bus, a keyring, a
// tray host, a window manager, a notification daemon, a sound server.
inline constexpr int kHelperStartMs = HangMs(6000);
// A program started on a display until it shows its window, with what its
// desktop starts for it (a virtual display of its own among them): an empty
// start of the program took up to 22.5 s at six times the cores' load.
inline constexpr int kProgramStartMs = HangMs(8000);
// A program ended in order (kill file, end of the session) until it is gone.
inline constexpr int kProgramEndMs = HangMs(3000);
