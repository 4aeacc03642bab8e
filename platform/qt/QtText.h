#pragma once

#include <string>
#include <string_view>

class QString;

// The system's texts are Windows-1252 bytes; widgets speak QString. Convert only here.
QString ToQString(std::string_view text);
// A character that Windows-1252 cannot hold becomes "?".
std::string FromQString(const QString& text);
