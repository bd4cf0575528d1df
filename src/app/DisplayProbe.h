#pragma once

#include <QString>

// Can a connection be made to a display server? Only the socket is tried: nothing is sent.

// An X display name ("[host]:number[.screen]"): the local socket for no host or "unix" (the
// abstract one, then the one in /tmp/.X11-unix), TCP port 6000 + number otherwise.
bool CanConnectToX11(const QString& display);

// A Wayland display: an absolute socket path, or a name in `runtimeDirectory`.
bool CanConnectToWayland(const QString& display, const QString& runtimeDirectory);
