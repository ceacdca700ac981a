// A JPEG read on a worker that nobody waits for any more ends early: the
// decoder's progress hook looks at the flag its thread gave, and a read
// whose flag is set is abandoned as a file with a fatal error is.
#pragma once

#include <atomic>

// This thread's JPEG reads stop once *stop is set; nullptr: never.
void SetJpegReadStop(const std::atomic<bool>* stop);
