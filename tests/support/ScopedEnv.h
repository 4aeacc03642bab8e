#pragma once

#include <optional>
#include <string>

// An environment variable set (or, without a value, unset) for as long as this lives;
// afterwards it is again what it was before. Named alone, it is only put back at the end.
class ScopedEnv {
public:
    explicit ScopedEnv(std::string name);
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};
