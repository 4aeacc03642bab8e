#pragma once

// The one data file both programs share. Its folder must exist: on the default drive c: the
// first start of either program makes it, and nothing else creates it.
inline constexpr char DataFilePath[] = "c:\\plimsoria\\Datensatz.txt";
