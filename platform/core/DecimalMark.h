#pragma once

// The user's decimal separator, as the number texts write and read it.
// Plain C++: the number rules use it without knowing where it comes from.
char DecimalMark();
void SetDecimalMark(char mark);

// Reads the separator of the numeric locale the caller has set (setlocale), not of the
// environment; "." when it gives none.
char ReadDecimalMarkFromLocale();
