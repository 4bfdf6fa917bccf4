#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ordwell::engine {

// The passwords given during the run, kept as the checksums that tables store,
// so that no password text stays in memory.
class Passwords {
public:
    // Throws Failure (invalid password) for an empty or overlong password,
    // which no table could ever admit.
    void Add(std::span<const std::uint8_t> password);
    bool Admit(std::uint32_t key) const;

private:
    std::vector<std::uint32_t> checksums_;
};

}  // namespace ordwell::engine
