#include "Utf8CharacterType.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

bool CharacterTypeIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

// The character type's locale in UTF-8 where the system has it, else C.UTF-8.
std::string Utf8Variant(std::string locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale != "C" && locale != "POSIX") {
        const std::string utf8 = locale + ".UTF-8";
        if (std::setlocale(LC_CTYPE, utf8.c_str()) != nullptr)
            return utf8;
    }
    return "C.UTF-8";
}

// The categories LC_ALL stands for, but for the character type.
const char* const OtherCategories[] = {
    "LC_NUMERIC", "LC_TIME",  "LC_COLLATE",   "LC_MONETARY",   "LC_MESSAGES",      "LC_PAPER",
    "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

}  // namespace

void ChooseUtf8CharacterType()
{
    if (std::setlocale(LC_ALL, "") == nullptr) {
        // A variable names a locale the system lacks: the C library then keeps "C" in every
        // category, which C.UTF-8 is in all but the characters.
        setenv("LC_ALL", "C.UTF-8", 1);
    } else if (!CharacterTypeIsUtf8()) {
        const std::string characterType = Utf8Variant(std::setlocale(LC_CTYPE, nullptr));
        const char* all = std::getenv("LC_ALL");
        if (all != nullptr && *all != '\0') {
            // LC_ALL would override LC_CTYPE: it goes, and each category it set keeps it.
            const std::string everything = all;
            for (const char* category : OtherCategories)
                setenv(category, everything.c_str(), 1);
            unsetenv("LC_ALL");
        }
        setenv("LC_CTYPE", characterType.c_str(), 1);
    }
    std::setlocale(LC_ALL, "C");
}
