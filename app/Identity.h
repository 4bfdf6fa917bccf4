#pragma once

// Who the program is: the texts that name it and the maker's addresses.
namespace ordwell {

inline constexpr char kApplicationTitle[] = "Ordwell";
inline constexpr char kMakerAddress[] = "https://www.example.com/";
inline constexpr char kDonationsPath[] = "/blog/donations/";

}  // namespace ordwell
