#pragma once

#include "Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// New contents for a file, written to a temporary file beside it and put in its place in
// one rename once they are on the disk. Until then the file stays whole, and a reader that
// opens it meanwhile sees the old contents or the new ones, never a part.
//
//     Files::Replacement r;
//     Files::BeginReplacement(path, r);   // check, then write with WriteReplacement
//     Files::CommitReplacement(r);        // or AbandonReplacement(r) on failure
//
// The file keeps its name as found (case included), its permission bits and, as far as
// the caller may set them, its owner and group; a symbolic link stays a link and its
// target is replaced, where FollowTrustedLinks follows it. A file that cannot be replaced
// (a device, a pipe) is written in place, as CreateShared opens it. Codes as in Files.h.
//
// The temporary file ".NAME.neu-HOST-PID-N" is locked while its save runs. A save removes
// the ones that killed saves left behind: those no save holds and older than a few minutes.
namespace Files {

struct Replacement {
    int handle = NoHandle;   // where the new contents go
    int folder = NoHandle;   // the folder they are made in, while a temporary file is there
    std::string tempPath;    // host path of the temporary file; empty when written in place
    std::string targetPath;  // host path that the rename replaces
    std::string gathered;    // bytes written but not yet on the handle, from gatheredAt on
    std::uint64_t gatheredAt = 0;
};

// Checks the file as CreateShared would (folder present, not read-only, access granted),
// then creates the empty temporary file in the file's folder and opens it for writing.
// On failure nothing is left behind and r holds no handle.
int BeginReplacement(std::string_view windowsPath, Replacement& r);

// Writes size bytes at offset of the new contents, as WriteAt does. They are gathered in
// memory and reach the temporary file in one write when flushed or committed, so a full
// disk may show only then; written in place, they go out at once.
int WriteReplacement(Replacement& r, std::uint64_t offset, const void* buffer, std::size_t size);

// Puts the gathered bytes on the handle, so that it reads and measures as written. On
// failure they stay gathered.
int FlushReplacement(Replacement& r);

// Writes the gathered bytes, flushes the new contents to the disk, renames them over the
// file and flushes the folder. On a failure before the rename (a full disk in the gathered
// bytes' write included) the temporary file is removed and the file is untouched.
// r holds no handle afterwards, whatever the outcome.
int CommitReplacement(Replacement& r);

// Drops the new contents: closes the handle and removes the temporary file. Safe to call
// on a replacement that was never begun or is already done.
void AbandonReplacement(Replacement& r) noexcept;

}  // namespace Files
