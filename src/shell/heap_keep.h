#pragma once
// The process heap's policy for a program that draws frames with a software GL driver.

// Keeps the memory the heap has grown to instead of handing it back to the system after
// every frame. Call once at start-up, before the first frame.
void heap_keep_for_frames();
