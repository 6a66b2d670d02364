// Where a wrapped text ends its lines. Pango may break Chinese text between any two
// characters, so a line can end inside a word ("请重新输 / 入您的帐号": 输入 is one word).
// A reader takes a line best when it ends after the punctuation that closes a clause, and
// never inside a word; the words of Chinese text come from ICU's dictionary.
//
// Internal to platform/gfx: the text engine applies it to every layout it wraps, under its
// lock.
#pragma once

#include <pango/pango.h>

#include <cstdint>

namespace platform::text_engine {

// Moves the line breaks of `layout` (wrapped at a width, its text and attributes set) to
// where the text reads best, each step only where it costs no line and widens no line past
// the width:
//   1. no break inside a word of two or more Chinese (or Japanese) characters;
//   2. a line that ends inside a run of characters ends instead after the last punctuation
//      that closes a clause in it (，。、；：！？ and the closing brackets).
// A layout of one line, whose text is all ASCII, or that no wrapping broke (its lines end at
// its own line breaks), is left as it is.
void PreferReadableBreaks(PangoLayout* layout);
// How many texts were looked up in ICU's word dictionary so far, for tests that check that
// the dictionary (megabytes once read) is read only for text that wraps.
uint64_t WordLookups();

}  // namespace platform::text_engine
