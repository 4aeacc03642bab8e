#pragma once

// The one data file both programs share; the directory must exist, nothing creates it.
inline constexpr char DataFilePath[] = "c:\\plimsoria\\Datensatz.txt";
