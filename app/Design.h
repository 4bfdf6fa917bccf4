#pragma once

// The window's design, in pixels at 96 dpi, as both windows build it: where
// each control sits, its size, and the fonts and colours it names.
namespace ordwell::design {

// Left and top in the client area, then width and height.
struct Box {
    int left;
    int top;
    int width;
    int height;
};

struct Colour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

inline constexpr int kClientWidth = 558;
inline constexpr int kClientHeight = 330;

// Labels take the size of their text; their box is the design's starting size.
inline constexpr Box kLabel1 {44, 4, 228, 27};
inline constexpr Box kLabel2 {45, 29, 204, 13};
inline constexpr Box kImage1 {7, 6, 33, 34};
inline constexpr Box kLabel3 {288, 36, 135, 13};
inline constexpr Box kLabel11 {447, 8, 95, 13};
inline constexpr Box kImage2 {437, 24, 113, 25};
inline constexpr Box kList {8, 80, 545, 225};
inline constexpr Box kEdit1 {120, 56, 433, 21};
inline constexpr Box kButton3 {8, 55, 104, 21};
// Across the whole width at the bottom.
inline constexpr int kStatusBarHeight = 19;

inline constexpr int kNameColumnWidth = 350;
inline constexpr int kResultColumnWidth = 150;
// What the system's list view adds to a line of its font: to make a row, and
// to make its header.
inline constexpr int kListRowPadding = 1;
inline constexpr int kListHeaderPadding = 4;

// Character heights: the window font (Tahoma) and the heading (Trebuchet MS).
inline constexpr int kWindowFontPixels = 11;
inline constexpr int kHeadingPixels = 21;
// The height of a line of the window font on the display the design was made
// for; on another display the design grows or shrinks with it.
inline constexpr int kWindowFontLineHeight = 13;

// Where a window is first shown: centred on the screen, its frame included,
// never beyond the screen's left or top edge.
constexpr int CentredOffset(int screenExtent, int windowExtent)
{
    const int offset = (screenExtent - windowExtent) / 2;
    return offset < 0 ? 0 : offset;
}

inline constexpr Colour kHeadingColour {128, 0, 0};
inline constexpr Colour kLinkColour {0, 0, 255};
inline constexpr Colour kEdit1Colour {192, 192, 192};
// Where the toolkit lets a push button's text take a colour of its own.
inline constexpr Colour kButton3TextColour {0, 0, 0};

}  // namespace ordwell::design
