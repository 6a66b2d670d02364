// Where the link layer's levelled lines go (the process log, level ERROR). Lines without a
// level go to the standard error stream directly. Safe from any thread.
#pragma once

// printf-style; the text carries no message bodies, tokens or digests.
void LinkLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
