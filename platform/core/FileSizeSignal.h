#pragma once

// A write past the process's file size limit (ulimit -f) raises SIGXFSZ, whose default
// ends the program with the user's edits. Ignored, the write fails with EFBIG, which the
// file layer reports as a full disk. Both programs call this on their first line.
void IgnoreFileSizeSignal();
