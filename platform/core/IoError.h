#pragma once

#include <stdexcept>
#include <string>

// A failed operation on a file or on the printer channel: the failure code and the German
// message the user sees for it.
class IoError : public std::runtime_error {
public:
    explicit IoError(int code);

    int Code() const { return code_; }

    // The message for a code, in Windows-1252.
    static std::string MessageFor(int code);

private:
    int code_;
};
