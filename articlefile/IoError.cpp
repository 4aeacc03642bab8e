#include "IoError.h"

IoError::IoError(int code) : std::runtime_error(MessageFor(code)), code_(code) {}

std::string IoError::MessageFor(int code)
{
    // Windows-1252 bytes; a string break stops a hex escape from taking the next letter.
    switch (code) {
    case 2: return "Datei nicht gefunden";
    case 3: return "Ung\xFC" "ltiger Dateiname";
    case 4: return "Zu viele Dateien ge\xF6" "ffnet";
    case 5: return "Dateizugriff verweigert";
    case 100: return "Lesen nach Dateiende (EOF)";
    case 101: return "Kapazit\xE4" "t der Diskette/Festplatte ersch\xF6" "pft";
    case 106: return "Ung\xFC" "ltige numerische Eingabe";
    default: return "I/O-Fehler " + std::to_string(code);
    }
}
