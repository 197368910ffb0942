#pragma once
// The commands of the system's own test-console listeners ("limit", "input", "memory",
// "texture", "fonttex"). Each takes the words after the command's name; words that do not
// make a valid command are logged and change nothing. Main thread.
#include <cstddef>

class QnRestrictNotify;

namespace qnrestrict {

// "director" n, "scheduler" n: the print limits; "speed" x: the director's test period.
void limit(QnRestrictNotify* notify);
// The words as one text in the GB code page, inserted as typed text.
void input(QnRestrictNotify* notify);
// a b, both non-zero integers: the director's memory display set with (b, a).
void memory(QnRestrictNotify* notify);
// "add" n: n empty 512 x 512 textures kept; "del" n: up to n of them released;
// "ultimate": how many more 1 MB textures the GL takes, logged.
void texture(QnRestrictNotify* notify);
// font n: the font's shared glyph texture n (numbered in ascending font size; the font is
// "Marker Felt" when the word is empty, n is 0 when absent) shown as a sprite at the top-left
// corner of the running scene, z order 10.
void fontTexture(QnRestrictNotify* notify);

// How many textures "texture add" keeps now.
size_t keptTextureCount();

} // namespace qnrestrict
