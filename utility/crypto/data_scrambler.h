// The reversible, length-preserving scrambler of copied-data payloads to game programs and
// of the in-memory credential block: a byte substitution and a 32-bit keystream chained
// through the scrambled words. Its constants are in utility/data_scrambler_keys.h. Pure
// functions on the caller's buffer; safe to call from any thread.
#pragma once

#include <cstdint>

// Scrambles `len` bytes in place; a null buffer or a length below 1 does nothing.
void ScrambleData(void* data, int len);
// Undoes ScrambleData in place.
void UnscrambleData(void* data, int len);

// The key step: the key word that follows the scrambled word `w`.
uint32_t DataScramblerKeyStep(uint32_t w);
