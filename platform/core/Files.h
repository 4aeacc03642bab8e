#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The Windows file system as the programs expect it, over POSIX.
//
// Paths keep their Windows form ("c:\plimsoria\Datensatz.txt"): drive c: is a directory
// of this machine (PLIMSORIA_DRIVE_C, else $XDG_DATA_HOME/plimsoria/drive_c), a backslash
// separates components, and every component is found without regard to case. Names in
// these paths are Windows-1252 bytes; on disk they are UTF-8.
//
// Every operation returns a failure code, 0 on success, in the numbering of the Windows
// system (below 100) and of the record operations (100 and above). Nothing here throws.
namespace Files {

inline constexpr int NoHandle = -1;

inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadPastEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int NotOpen = 103;
inline constexpr int InvalidNumericInput = 106;
inline constexpr int NegativeSeek = 131;

// The directory that stands in for drive c:, as the environment names it now.
std::string DriveCRoot();

// The directory PLIMSORIA_DRIVE_C names; empty where it names none.
std::string NamedDriveCRoot();

// Drive c: where PLIMSORIA_DRIVE_C names none: $XDG_DATA_HOME/plimsoria/drive_c.
std::string DefaultDriveCRoot();

// The host path of a Windows-form path. Every directory of the path must exist (else
// PathNotFound) and is reached by the trust rule of TrustedPath.h (else AccessDenied); the
// host path names them without links. The last component is the existing entry that matches
// it, or the name as written (in UTF-8) where none does.
int ResolvePath(std::string_view windowsPath, std::string& hostPath);
// The same, with the lstat of the entry found on the way (all zero where none exists yet):
// a caller that needs to know what the entry is then asks no second time.
int ResolvePath(std::string_view windowsPath, std::string& hostPath, struct stat& entry);

// The entry that a host path leads to through its symbolic links (the path itself when
// it is none), each link and the folders on its way judged by the trust rule of
// TrustedPath.h. A link it refuses gives AccessDenied: planted by another user, it would make
// a save replace a file of that user's choosing.
int FollowTrustedLinks(const std::string& hostPath, std::string& target);

// True when an entry of that name exists and is not a directory.
bool FileExists(std::string_view windowsPath);

// Whether a file of that status is read-only. Root ignores permission bits, so it is told
// by its mode: without any write bit it refuses writing to everybody, as the read-only
// attribute does.
bool HasNoWriteBit(const struct stat& st);

// Opens an existing file for reading and writing; others may read and write meanwhile.
// Symbolic links are followed as FollowTrustedLinks allows.
int OpenShared(std::string_view windowsPath, int& handle);

// Creates the file, or cuts an existing one to 0 bytes, and opens it as OpenShared does.
int CreateShared(std::string_view windowsPath, int& handle);

// Whether size bytes at offset would end beyond the largest offset a file can have.
bool PastOffsetLimit(std::uint64_t offset, std::size_t size);

// Exactly size bytes at offset, or ReadPastEnd / DiskFull when fewer could be moved, or
// when they would end past the offset limit.
int ReadAt(int handle, std::uint64_t offset, void* buffer, std::size_t size);
int WriteAt(int handle, std::uint64_t offset, const void* buffer, std::size_t size);

int SizeOf(int handle, std::uint64_t& size);

// The handle is gone afterwards even when closing reports a failure.
int Close(int handle);

// The failure code for an errno value.
int CodeFromErrno(int error);
// The failure code for errno as the last failed call left it.
int LastCode();

// The German message the user sees for a failure code, in Windows-1252.
std::string FailureMessage(int code);

}  // namespace Files
