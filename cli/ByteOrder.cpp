#include "cli/ByteOrder.h"

#include <algorithm>
#include <cstdint>

namespace ordwell::cli {

void SortByBytes(std::vector<std::string>& names)
{
    // The names of one folder nearly always differ within their first eight
    // bytes: taken as one number, those settle a comparison without a call.
    // A name shorter than that is filled with zeros, which may tie two names
    // but never turns their order; a tie compares them whole.
    struct Keyed {
        std::uint64_t start;
        std::string* name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::uint64_t start = 0;
        for (std::size_t i = 0; i < sizeof start; ++i)
            start = start << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
        keyed.push_back({start, &name});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.start != b.start ? a.start < b.start : *a.name < *b.name;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Keyed& each : keyed)
        sorted.push_back(std::move(*each.name));
    names = std::move(sorted);
}

}  // namespace ordwell::cli
