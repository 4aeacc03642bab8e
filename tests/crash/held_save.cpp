// A save of the data file that waits half-way: it begins the replacement, writes CONTENTS,
// prints "begun PID TEMPNAME" and commits only once its standard input ends; then it prints
// "committed CODE". Killed while it waits, it is a save killed half-way.
//
//     held_save CONTENTS
#include "FileReplacement.h"
#include "Files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Files::Replacement r;
    if (const int code = Files::BeginReplacement("c:\\plimsoria\\Datensatz.txt", r); code != 0) {
        std::printf("failed %d\n", code);
        return 1;
    }
    if (const int code = Files::WriteAt(r.handle, 0, argv[1], std::strlen(argv[1])); code != 0) {
        std::printf("failed %d\n", code);
        return 1;
    }
    const std::string temp = r.tempPath.substr(r.tempPath.find_last_of('/') + 1);
    std::printf("begun %d %s\n", static_cast<int>(::getpid()), temp.c_str());
    std::fflush(stdout);
    for (char c; ::read(STDIN_FILENO, &c, 1) > 0;) {
    }
    std::printf("committed %d\n", Files::CommitReplacement(r));
    return 0;
}
