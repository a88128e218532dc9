// The Escape poll of the re-emission. It asks EscapePressed unless a probe
// has been put in its place (tests count the polls and press the key there).
#pragma once

namespace jwemit {

using EscapeProbe = bool (*)();

// Puts p in place of EscapePressed (nullptr restores it); returns the probe
// that was in place before.
EscapeProbe SetEscapeProbe(EscapeProbe p);

}  // namespace jwemit
