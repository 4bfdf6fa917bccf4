#!/usr/bin/env python3
"""Builds the program icon (ordwell.ico), the desktop's icons (icons/ordwell-<size>.png)
and the donation picture (donate.gif).

Run from anywhere with Debian's python3, ImageMagick and its SVG coder
(imagemagick, libmagickcore-6.q16-6-extra):  python3 resources/make-pictures.py
The outputs are committed; the build only reads them.

ImageMagick rasterises the icon drawing and the button's words; everything whose bytes
matter (the icon's image layout, the PNG and GIF encodings, the GIF's palette and
transparency) is written here, so the files come out the same on every run.
"""

import pathlib
import struct
import subprocess
import zlib

HERE = pathlib.Path(__file__).resolve().parent

ICON_SIZES = (128, 96, 72, 64, 48, 32, 24, 16)
# The sizes desktops look for in the hicolor icon theme.
THEME_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

BUTTON_SIZE = (110, 23)
PALETTE_SIZE = 128
TRANSPARENT_INDEX = 110
WHITE = (255, 255, 255)
BUTTON_TOP = (255, 214, 130)
BUTTON_BOTTOM = (240, 140, 20)
BUTTON_EDGE = (190, 100, 10)
WORDS_COLOUR = (16, 32, 112)
WORDS = "Make A Donation"
WORDS_FONT = "/usr/share/wine/fonts/tahomabd.ttf"
# Pixels left out at each corner, per row from the corner inwards: 4 + 2 + 1 + 1 = 8.
CORNER_ROWS = (4, 2, 1, 1)


def render_rgba(arguments, width, height):
    """Runs ImageMagick and returns width * height RGBA pixels as tuples."""
    raw = subprocess.run(["convert", *arguments, "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != width * height * 4:
        raise RuntimeError(f"ImageMagick gave {len(raw)} bytes for {width}x{height}")
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


# --- program icon -------------------------------------------------------------------

def icon_pixels(size):
    return render_rgba(["-background", "none", "-density", "288",
                        str(HERE / "ordwell-icon.svg"), "-resize", f"{size}x{size}!"],
                       size, size)


def icon_image(size):
    """One icon image as a 32-bit DIB: header, bottom-up BGRA rows, then the AND mask."""
    pixels = icon_pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = (size + 31) // 32 * 4
    for y in reversed(range(size)):
        row = pixels[y * size:(y + 1) * size]
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + mask


def make_icon():
    images = [icon_image(size) for size in ICON_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in zip(ICON_SIZES, images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    (HERE / "ordwell.ico").write_bytes(directory + entries + b"".join(images))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def make_theme_icons():
    """8-bit RGBA PNGs with no text or time chunks, so that only the pixels decide the bytes."""
    folder = HERE / "icons"
    folder.mkdir(exist_ok=True)
    for size in THEME_ICON_SIZES:
        pixels = icon_pixels(size)
        rows = b"".join(b"\x00" + b"".join(bytes(p) for p in pixels[y * size:(y + 1) * size])
                        for y in range(size))
        header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
        (folder / f"ordwell-{size}.png").write_bytes(
            b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(rows, 9)) + png_chunk(b"IEND", b""))


# --- donation picture ---------------------------------------------------------------

def is_corner(x, y):
    width, height = BUTTON_SIZE
    dx = min(x, width - 1 - x)
    dy = min(y, height - 1 - y)
    return dy < len(CORNER_ROWS) and dx < CORNER_ROWS[dy]


def is_edge(x, y):
    """The button's outline: pixels inside the shape with a neighbour outside it."""
    width, height = BUTTON_SIZE
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
        if not (0 <= nx < width and 0 <= ny < height) or is_corner(nx, ny):
            return True
    return False


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def button_pixels():
    width, height = BUTTON_SIZE
    words = render_rgba(["-size", f"{width}x{height}", "xc:none", "-font", WORDS_FONT,
                         "-pointsize", "11", "-density", "72", "-fill", "#ffffff",
                         "-gravity", "center", "-annotate", "+0+0", WORDS],
                        width, height)
    pixels = []
    for y in range(height):
        face = blend(BUTTON_TOP, BUTTON_BOTTOM, y / (height - 1))
        for x in range(width):
            if is_corner(x, y):
                pixels.append(WHITE)
                continue
            base = BUTTON_EDGE if is_edge(x, y) else face
            # Three steps of coverage keep the palette small and the letters smooth.
            coverage = round(words[y * width + x][3] / 255 * 3) / 3
            pixels.append(blend(base, WORDS_COLOUR, coverage))
    return pixels


def build_palette(pixels):
    """The GIF's colour table: white only at the transparent index, the rest in use order."""
    colours = []
    for colour in pixels:
        if colour != WHITE and colour not in colours:
            colours.append(colour)
    if len(colours) > PALETTE_SIZE - 1:
        raise RuntimeError(f"{len(colours)} colours do not fit beside white")
    palette = colours[:TRANSPARENT_INDEX]
    palette += [BUTTON_BOTTOM] * (TRANSPARENT_INDEX - len(palette))
    palette += [WHITE] + colours[TRANSPARENT_INDEX:]
    palette += [BUTTON_BOTTOM] * (PALETTE_SIZE - len(palette))
    return palette


def lzw(indices, minimum_code_size):
    """GIF's variable-width LZW, least significant bit first."""
    clear = 1 << minimum_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}

    table = fresh_table()
    width = minimum_code_size + 1
    emit(clear, width)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        next_code = len(table) + 2
        if next_code < 4096:
            table[candidate] = next_code
            if next_code == 1 << width:
                width += 1
        else:
            emit(clear, width)
            table = fresh_table()
            width = minimum_code_size + 1
        current = (index,)
    if current:
        emit(table[current], width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    return blocks + b"\x00"


def make_gif():
    width, height = BUTTON_SIZE
    pixels = button_pixels()
    palette = build_palette(pixels)
    indices = [palette.index(colour) for colour in pixels]
    colour_table_bits = PALETTE_SIZE.bit_length() - 2  # 128 entries -> 6
    screen = struct.pack("<HHBBB", width, height, 0x80 | 0x70 | colour_table_bits, 0, 0)
    colour_table = b"".join(bytes(colour) for colour in palette)
    control = b"\x21\xF9\x04" + struct.pack("<BHB", 0x01, 0, TRANSPARENT_INDEX) + b"\x00"
    descriptor = b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    minimum_code_size = colour_table_bits + 1
    image = bytes((minimum_code_size,)) + sub_blocks(lzw(indices, minimum_code_size))
    (HERE / "donate.gif").write_bytes(
        b"GIF89a" + screen + colour_table + control + descriptor + image + b"\x3B")


if __name__ == "__main__":
    make_icon()
    make_theme_icons()
    make_gif()
