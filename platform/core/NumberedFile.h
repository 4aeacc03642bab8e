#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A new file in a folder that gets its numbered name ("Beleg-0001.pdf", "Beleg-0002.pdf",
// …) only once it is whole. It is written through one descriptor under a private hidden
// name, made with O_EXCL and O_NOFOLLOW, so that nobody's link is ever followed; it is then
// flushed and given the first free number without replacing anything, and the folder is
// flushed. A failure on the way removes it. The folder is reached by the trust rule of
// TrustedPath.h; the private files of writers killed half-way are cleared from it as a
// save's are. Codes as in Files.h.
namespace Files {

class NumberedFile {
public:
    NumberedFile() = default;
    ~NumberedFile() { Abandon(); }
    NumberedFile(const NumberedFile&) = delete;
    NumberedFile& operator=(const NumberedFile&) = delete;

    // Opens the folder (a host path), making it where it is missing, and creates the private
    // file in it; PathNotFound where the folder cannot be had.
    int Create(const std::string& folder);
    // Where the contents go, while created and not yet published.
    int Descriptor() const { return fd_; }

    // Flushes and closes the file and gives it the name prefix + number + suffix, the number
    // of at least four digits and the first free one from number on; number then stands
    // past the one taken, and path is the published file's host path.
    int Publish(std::string_view prefix, std::string_view suffix, std::uint64_t& number,
                std::string& path);

    // Closes and removes the private file; safe to call at any time.
    void Abandon() noexcept;

private:
    int folderFd_ = -1;
    int fd_ = -1;
    std::string folder_;
    std::string privateName_;
};

}  // namespace Files
