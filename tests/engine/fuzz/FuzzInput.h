#pragma once

#include <string_view>

// What the fuzz target and what makes its seeds agree on.
namespace ordwell::fuzz {

// Between the table's bytes and the index's in one input; scripts/lib.sh
// makes the seeds of real pairs with it.
inline constexpr std::string_view kIndexMarker = "\nORDWELL-FUZZ-PX\n";

// The password the target gives its session: the sample tables' password,
// which the made encrypted seed is protected with too.
inline constexpr std::string_view kPassword = "123";

}  // namespace ordwell::fuzz
