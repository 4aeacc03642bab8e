#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The system's one character codec. Its texts are Windows-1252 bytes; the screen, the file
// names on disk and the sample tables speak Unicode. Every conversion goes through here.
namespace Win1252 {

// The character a byte stands for. The five bytes the code page leaves undefined stand for
// the control character of the same number, as Windows itself maps them.
char32_t Decode(unsigned char byte);
// The byte for a character; "?" where the code page has none.
char Encode(char32_t character);

// UTF-8 to Windows-1252: "?" for every character the code page cannot hold and for every
// byte that is no valid UTF-8.
std::string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::string_view text);

// The longest UTF-8 form of a character that a byte stands for.
inline constexpr std::size_t MaxUtf8Length = 3;
// Writes the UTF-8 form of the character a byte stands for at out, which has room for
// MaxUtf8Length bytes, and gives its length. It allocates nothing, so an error can still
// be reported when memory is gone.
std::size_t ByteToUtf8(unsigned char byte, char* out) noexcept;

// The characters of a UTF-8 text, or nothing when it is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

// Lower case for the letters Windows-1252 can hold; every other character stays.
char32_t FoldCase(char32_t character);

}  // namespace Win1252
