// No clipboard to publish on: the line is refused.
#include "platform/platform.h"

bool clipboard_publish(const char*) { return false; }
