#pragma once

// Qt works in UTF-8 and, where the environment names another character type (an empty
// environment, LC_ALL=C, a locale not generated yet), switches to C.UTF-8 itself and tells
// the user so in English on standard error. This makes the environment name a UTF-8
// character type first, leaving every other category, the decimal mark's LC_NUMERIC
// among them, as the C library would read it. Both programs call it before Qt starts.
void ChooseUtf8CharacterType();
