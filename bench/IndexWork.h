#pragma once

#include <cstddef>

namespace ordwell::bench {

// The rebuild of the corpus's largest keyed table's index (ZIPCODES: 43,185
// records in 686 blocks, two levels over five index blocks), from a copy whose
// index holds one count that is wrong, against the index check of a copy with
// the engine's own index. Each returns 1 when it did its job: rebuilt, or found
// the index in step.
std::size_t RebuildLargestIndex();
std::size_t CheckLargestIndex();
// Puts the wrong index back and takes the old one's copy away, so that the
// next rebuild has as much to do.
void DamageLargestIndexAgain();

}  // namespace ordwell::bench
