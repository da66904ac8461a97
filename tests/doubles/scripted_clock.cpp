/*
 * Answers clock_ms through the test's function, passing it 0, 1, 2 and so on; with none set,
 * readings are 0 but still counted.
 */
#include "scripted_clock.h"

#include "platform/platform.h"

namespace {
struct ScriptedClock {
  ScriptedClockReading reading;
  uint32_t calls;
};
ScriptedClock scripted = {nullptr, 0};
}  // namespace

void scripted_clock_set(ScriptedClockReading reading) { scripted = ScriptedClock{reading, 0}; }

uint32_t scripted_clock_calls() { return scripted.calls; }

uint32_t clock_ms() {
  const uint32_t call = scripted.calls++;
  return scripted.reading != nullptr ? scripted.reading(call) : 0;
}
