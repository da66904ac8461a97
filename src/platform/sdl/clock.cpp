#include <SDL.h>

#include "platform/platform.h"

// Milliseconds since SDL started, 32-bit and wrapping. Kept alone in this file so that a
// test driver can bring its own clock and run the real main loop on scripted time.
uint32_t clock_ms() { return SDL_GetTicks(); }
