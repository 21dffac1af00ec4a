"""Builds the four bitmap fonts from the glyph maps in assets/font/.

Tiny and small are drawn by hand. Big and huge are small enlarged, with its stair steps turned
into true diagonals, so they measure exactly like small at twice and four times its size.
"""

import itertools
import json
import unicodedata
from dataclasses import dataclass, replace

import numpy as np
from PIL import Image

from . import SourceError

LETTER_SPACING = 1  # px between two glyphs
GLYPH_GUTTER = 1  # px between two glyphs in a font's image
# px. The fonts' images are equally high, so that they share one shelf of the game's atlas.
IMAGE_HEIGHT = 144

ACCENT_NAMES = {
    "\u0300": "grave",
    "\u0301": "acute",
    "\u0302": "circumflex",
    "\u0303": "tilde",
    "\u0308": "diaeresis",
    "\u030a": "ring",
    "\u0327": "cedilla",
}
DOTLESS_I = "\u0131"

PREVIEW_TEXT = (
    "Kerfuffle Champion Won the Match!",
    "Sphinx of black quartz, judge my vow.",
    "THE QUICK BROWN FOX JUMPS OVER A LAZY DOG",
    "0123456789 1:07.25 Spread 18° → 1.45x (+30%)",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ←↑→↓",
    "¿Señor Müller? ¡Ça va, Åsa, Éloïse, Søren, Þórð!",
)


@dataclass(frozen=True)
class Glyph:
    ink: np.ndarray  # booleans by row and column, as wide as the glyph
    top: int  # px from the top of the line to the first row
    advance: int


@dataclass(frozen=True)
class Font:
    glyphs: dict[str, Glyph]
    line_height: int
    outline: int = 1
    scale: int = 1  # 0 keeps the game from using this font in place of another


def glyph_trimmed(ink, top):
    """A glyph without the empty rows above and below its ink."""
    rows = np.flatnonzero(ink.any(axis=1))
    return Glyph(ink[rows[0] : rows[-1] + 1], top + int(rows[0]), ink.shape[1] + LETTER_SPACING)


def glyph_accented(letter, accent, below):
    """The letter with the accent centred under its foot, or a row clear of its top."""
    width = max(letter.ink.shape[1], accent.shape[1])

    def centred(ink):
        spare = width - ink.shape[1]
        return np.pad(ink, ((0, 0), (spare - spare // 2, spare // 2)))

    if below:
        return glyph_trimmed(np.vstack([centred(letter.ink), centred(accent)]), letter.top)
    ink = np.vstack([centred(accent), np.zeros((1, width), bool), centred(letter.ink)])
    return glyph_trimmed(ink, letter.top - len(accent) - 1)


def accented_glyphs(glyphs, accents):
    """Every Latin-1 letter that is a plain letter and an accent."""
    result = {}
    for character in map(chr, range(0xC0, 0x100)):
        letter, *marks = unicodedata.normalize("NFD", character)
        if marks:
            name = ACCENT_NAMES[marks[0]]
            plain = glyphs[DOTLESS_I if letter == "i" else letter]
            result[character] = glyph_accented(plain, accents[name], below=name == "cedilla")
    return result


def maps_parse(path, names, rows):
    """The maps that stand side by side in the rows, by name."""
    if any(len(row) != len(names) for row in rows):
        raise SourceError(f"{path}: each row under '{' '.join(names)}' needs {len(names)} maps")
    maps = {}
    for name, lines in zip(names, zip(*rows)):
        if len(set(map(len, lines))) != 1:
            raise SourceError(f"{path}: the rows of '{name}' differ in width")
        maps[name] = np.array([[pixel == "#" for pixel in line] for line in lines])
    return maps


def font_read(path):
    metrics, maps = {}, {"glyphs": {}, "accents": {}}
    for block in path.read_text(encoding="utf-8").split("\n\n"):
        lines = [line.split() for line in block.splitlines() if line and not line.startswith(";")]
        if lines and lines[0][0] in maps:
            (kind, *names), *rows = lines
            maps[kind] |= maps_parse(path, names, rows)
        else:
            metrics |= {key: int(value) for key, value in lines}

    glyphs = {name: glyph_trimmed(ink, metrics["cap_top"]) for name, ink in maps["glyphs"].items()}
    glyphs |= accented_glyphs(glyphs, maps["accents"])
    del glyphs[DOTLESS_I]
    glyphs[" "] = glyphs["\u00a0"] = Glyph(np.zeros((0, 0), bool), 0, metrics["space"])
    return Font(dict(sorted(glyphs.items())), metrics["line_height"])


def ink_enlarged(ink, factor):
    """The ink enlarged, with a slanted stroke wherever two pixels touch only by their corners."""
    padded = np.pad(ink, 1)
    result = np.kron(ink, np.ones((factor, factor), bool))
    # The triangle in a cell's top-left corner; flips move it to the other three.
    wedge = np.add.outer(np.arange(factor), np.arange(factor)) < factor // 2

    for y, x, dy, dx in itertools.product(*map(range, ink.shape), (-1, 1), (-1, 1)):

        def inked(down, across):
            return padded[1 + y + down * dy, 1 + x + across * dx]

        cell = result[y * factor : (y + 1) * factor, x * factor : (x + 1) * factor]
        corner = wedge[::-dy, ::-dx]
        if not inked(0, 0):
            if inked(1, 0) and inked(0, 1) and not inked(1, 1):
                cell |= corner
        elif not (inked(1, 0) or inked(0, 1) or inked(1, 1)):
            slants_across = inked(1, -1) and not inked(0, -1)
            slants_down = inked(-1, 1) and not inked(-1, 0)
            ends_stroke = padded[y : y + 3, x : x + 3].sum() <= 2
            if (slants_across or slants_down) and not ends_stroke:
                cell &= ~corner
    return result


def ink_thickened(ink, pixels):
    """The ink with every stroke grown to the right, into the space between letters."""
    shifted = [np.pad(ink, ((0, 0), (shift, pixels - shift))) for shift in range(pixels + 1)]
    return np.any(shifted, axis=0)


def font_enlarged(font, factor, outline, extra_weight=0):
    def enlarged(glyph):
        ink = ink_thickened(ink_enlarged(glyph.ink, factor), extra_weight)
        return Glyph(ink, glyph.top * factor, glyph.advance * factor)

    glyphs = {character: enlarged(glyph) for character, glyph in font.glyphs.items()}
    return Font(glyphs, font.line_height * factor, outline, scale=factor)


def glyphs_place(glyphs):
    """Each glyph's (x, y) in the font's image, filled column by column, and the image's width."""
    places = {}
    x = y = right = 0
    for character, glyph in sorted(glyphs.items(), key=lambda item: -item[1].ink.shape[1]):
        height, width = glyph.ink.shape
        if y + height > IMAGE_HEIGHT:
            x, y = right + GLYPH_GUTTER, 0
        places[character] = (x, y)
        y += height + GLYPH_GUTTER
        right = max(right, x + width)
    return places, right


def ink_paint(image, ink, position, colour):
    if ink.size:
        image.paste(colour, position, Image.fromarray(ink))


def font_write(font, name, folder):
    places, image_width = glyphs_place(font.glyphs)
    image = Image.new("RGBA", (image_width, IMAGE_HEIGHT))
    members = []
    for character, glyph in font.glyphs.items():
        ink_paint(image, glyph.ink, places[character], "white")
        (x, y), (h, w) = places[character], glyph.ink.shape
        fields = dict(x=x, y=y, w=w, h=h, dx=0, dy=glyph.top, advance=glyph.advance)
        members.append(f"    {json.dumps(character, ensure_ascii=False)}: {json.dumps(fields)}")
    image.save(folder / f"{name}.png", optimize=True)

    # One glyph to a line keeps the file's diffs readable.
    lines = [
        "{",
        f'  "image": "{name}.png",',
        f'  "lineHeight": {font.line_height},',
        f'  "outline": {font.outline},',
        f'  "scale": {font.scale},',
        '  "glyphs": {',
        ",\n".join(members),
        "  }",
        "}",
    ]
    (folder / f"{name}.fnt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def text_paint(image, font, text, x, y):
    """Draws a line as the game does: four black passes for the outline, then the text."""
    outline = [(dx, dy, "black") for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
    for dx, dy, colour in outline + [(0, 0, "white")]:
        pen = x + dx * font.outline
        for glyph in map(font.glyphs.get, text):
            ink_paint(image, glyph.ink, (pen, y + glyph.top + dy * font.outline), colour)
            pen += glyph.advance


def preview_write(fonts, path):
    margin, zoom = 8, 2
    height = sum(font.line_height * len(PREVIEW_TEXT) + margin for font in fonts) + margin
    image = Image.new("RGB", (900, height), "#24384c")
    y = margin
    for font in fonts:
        for text in PREVIEW_TEXT:
            text_paint(image, font, text, margin, y)
            y += font.line_height
        y += margin
    image.resize((image.width * zoom, image.height * zoom), Image.NEAREST).save(path)


def build(assets_dir, resources_dir, preview_dir):
    sources, folder = assets_dir / "font", resources_dir / "font"
    small = font_read(sources / "small.txt")
    fonts = {
        "tiny": replace(font_read(sources / "tiny.txt"), scale=0),
        "small": small,
        "big": font_enlarged(small, 2, outline=1),
        "huge": font_enlarged(small, 4, outline=2, extra_weight=2),
    }
    folder.mkdir(parents=True, exist_ok=True)
    for name, font in fonts.items():
        font_write(font, name, folder)
    if preview_dir:
        preview_write(fonts.values(), preview_dir / "fonts.png")
