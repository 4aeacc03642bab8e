/*
 * Failure codes become exceptions carrying their German message text from Files.
 */
#include "IoError.h"

#include "Files.h"

IoError::IoError(int code) : std::runtime_error(MessageFor(code)), code_(code) {}

std::string IoError::MessageFor(int code) { return Files::FailureMessage(code); }
