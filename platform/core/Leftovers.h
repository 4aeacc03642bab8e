#pragma once

#include <string_view>

// The hidden files of saves and receipts that are still being written, and of those that
// were killed half-way. Codes as in Files.h.
namespace Files {

// Marks the file at fd as being written: a lock of the open file description, which the
// kernel ends with the process however that ends. False where the file system has none.
bool MarkAsBeingWritten(int fd);

// Removes the files in the folder whose names start with prefix and that are provably
// nobody's: no running writer holds their lock, and they are older than a few minutes.
void RemoveLeftovers(int folder, std::string_view prefix);

}  // namespace Files
