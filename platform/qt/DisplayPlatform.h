#pragma once

// Where a Wayland desktop also offers an X display (XWayland), the windows go through X
// unless the user chose Qt's platform (QT_QPA_PLATFORM): a Wayland compositor places every
// window itself, while X keeps the places the forms give them. Call before Qt starts.
void PreferXWhereBothDisplays();
