#pragma once

namespace Files {

// On the original desktops an installer made c:\plimsoria. Here the first start of either
// program does: where drive c: is the default one and that folder does not exist yet, it is
// made with its folder "plimsoria". A drive that exists, or one that PLIMSORIA_DRIVE_C names,
// is left as it is. A failure makes nothing; the program's first file operation reports it.
void CreateDefaultDriveOnFirstStart();

}  // namespace Files
