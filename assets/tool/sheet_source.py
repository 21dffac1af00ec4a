"""Reads a sprite sheet's text source (see assets/README.md) into finished frames."""

import re
import shlex
from dataclasses import dataclass, field, replace

from PIL import Image, ImageEnhance, ImageFilter, ImageOps

from . import SourceError

CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
DIM_BRIGHTNESS = 0.6

# Greys only: the game multiplies them by a player's colour.
PALETTE = {
    ".": CLEAR,
    "#": (255, 255, 255, 255),
    "%": (200, 200, 200, 255),
    "+": (140, 140, 140, 255),
    "-": (80, 80, 80, 255),
    "o": BLACK,
}

PLACEMENT = re.compile(r"(?P<name>[^@:]+)(?::(?P<changes>[xyrd]+))?(?:@(?P<x>-?\d+),(?P<y>-?\d+))?")


@dataclass(frozen=True)
class Sprite:
    """Pixels, and the pixel corner that lands on the drawing position."""

    image: Image.Image
    pivot: tuple

    def bounds(self):
        x, y = self.pivot
        return (-x, -y, self.image.width - x, self.image.height - y)

    def reframed(self, left, top, right, bottom):
        """The same picture, cut or padded to bounds that are measured from the pivot."""
        x, y = self.pivot
        return Sprite(self.image.crop((left + x, top + y, right + x, bottom + y)), (-left, -top))

    def moved(self, dx, dy):
        return Sprite(self.image, (self.pivot[0] - dx, self.pivot[1] - dy))

    def turned(self, turn):
        """Flipped in "x" or "y", or rotated ("r") a quarter turn clockwise, about the pivot."""
        (x, y), (width, height) = self.pivot, self.image.size
        if turn == "x":
            return Sprite(ImageOps.mirror(self.image), (width - x, y))
        if turn == "y":
            return Sprite(ImageOps.flip(self.image), (x, height - y))
        return Sprite(self.image.rotate(-90, expand=True), (height - y, x))

    def dimmed(self):
        return Sprite(ImageEnhance.Brightness(self.image).enhance(DIM_BRIGHTNESS), self.pivot)

    def trimmed(self):
        left, top, right, bottom = self.image.getchannel("A").getbbox() or (0, 0, 1, 1)
        x, y = self.pivot
        return self.reframed(left - x, top - y, right - x, bottom - y)

    def centred_in(self, width, height):
        if self.image.width > width or self.image.height > height:
            raise ValueError(f"the picture is larger than the {width} x {height} box")
        left = -self.pivot[0] - (width - self.image.width) // 2
        top = -self.pivot[1] - (height - self.image.height) // 2
        return self.reframed(left, top, left + width, top + height)

    def outlined(self):
        """With a black pixel beside, above and below every opaque one."""
        left, top, right, bottom = self.bounds()
        padded = self.reframed(left - 2, top - 2, right + 2, bottom + 2)
        cross = ImageFilter.Kernel((3, 3), (0, 1, 0, 1, 1, 1, 0, 1, 0), scale=1)
        image = Image.new("RGBA", padded.image.size, CLEAR)
        image.paste(BLACK, mask=padded.image.getchannel("A").filter(cross))
        image.alpha_composite(padded.image)
        return Sprite(image, padded.pivot).trimmed()


def sprites_stack(sprites):
    """One sprite of several whose pivots coincide, the last on top."""
    lefts, tops, rights, bottoms = zip(*(sprite.bounds() for sprite in sprites))
    bounds = (min(lefts), min(tops), max(rights), max(bottoms))
    result = sprites[0].reframed(*bounds)
    for sprite in sprites[1:]:
        result.image.alpha_composite(sprite.reframed(*bounds).image)
    return result


@dataclass
class Frame:
    sprite: Sprite
    delay: int = 1
    nulls: dict = field(default_factory=dict)  # name -> (x, y)


@dataclass
class Animation:
    layer: str
    frames: list = field(default_factory=list)
    loop: bool = True
    mirrored: bool = False


@dataclass
class Sheet:
    fps: int = 30
    nulls: list = field(default_factory=list)
    animations: dict = field(default_factory=dict)  # name -> Animation


class SheetReader:
    """Carries out a source file's statements; `read_x` handles the keyword `x`."""

    def __init__(self):
        self.sheet = Sheet()
        self.palette = dict(PALETTE)
        self.sprites = {}
        self.layer = "Main"
        self.box = None
        self.animation = None
        self.rows = []  # the pixel rows under the current statement

    def read_fps(self, fps):
        self.sheet.fps = int(fps)

    def read_color(self, symbol, red, green, blue, alpha=255):
        self.palette[symbol] = (int(red), int(green), int(blue), int(alpha))

    def read_nulls(self, *names):
        self.sheet.nulls = list(names)

    def read_layer(self, name):
        self.layer = name

    def read_box(self, width, height):
        self.box = (int(width), int(height))

    def read_sprite(self, name, *options):
        if name in self.sprites:
            raise ValueError(f"there is already a sprite {name}")
        image = self.rows_paint()
        match [option for option in options if option != "outline"]:
            case []:
                pivot = (image.width // 2, image.height // 2)
            case ["pivot", x, y]:
                pivot = (int(x), int(y))
            case _:
                raise ValueError("the options are `pivot X Y` and `outline`")
        sprite = Sprite(image, pivot)
        self.sprites[name] = sprite.outlined() if "outline" in options else sprite

    def read_picture(self, name, *options):
        self.read_sprite(name, *options)
        self.read_animation(name)
        self.read_frame(1, name)

    def read_animation(self, name, *options):
        if name in self.sheet.animations:
            raise ValueError(f"there is already an animation {name}")
        match options:
            case () | ("once",):
                self.animation = Animation(self.layer, loop=not options)
            case ("mirror", original):
                self.animation = replace(self.sheet.animations[original], mirrored=True)
            case _:
                raise ValueError("the options are `once` or `mirror NAME`")
        self.sheet.animations[name] = self.animation

    def read_frame(self, delay, *placements):
        if self.animation is None:
            raise ValueError("a frame needs an animation above it")
        parts, nulls = [], {}
        for placement in placements:
            found = PLACEMENT.fullmatch(placement)
            if not found:
                raise ValueError(f"cannot read {placement}")
            offset = (int(found["x"] or 0), int(found["y"] or 0))
            if found["name"] in self.sheet.nulls:
                nulls[found["name"]] = offset
                continue
            sprite = self.sprites[found["name"]]
            for change in found["changes"] or "":
                sprite = sprite.dimmed() if change == "d" else sprite.turned(change)
            parts.append(sprite.moved(*offset))
        if len(nulls) != len(self.sheet.nulls):
            raise ValueError("every frame must place every null")
        sprite = sprites_stack(parts).trimmed()
        if self.box:
            sprite = sprite.centred_in(*self.box)
        self.animation.frames.append(Frame(sprite, int(delay), nulls))

    def rows_paint(self):
        widths = sorted({len(row) for row in self.rows})
        if len(widths) != 1:
            raise ValueError(f"a sprite needs rows of one width, not {widths}")
        image = Image.new("RGBA", (widths[0], len(self.rows)))
        image.putdata([self.palette[symbol] for row in self.rows for symbol in row])
        return image


def statements_split(text):
    """A list of (line number, words, pixel rows below). A row is a line without a space."""
    statements = []
    for number, line in enumerate(text.splitlines(), 1):
        line = line.partition(";")[0].strip()
        if " " in line or (line and not statements):
            statements.append((number, shlex.split(line), []))
        elif line:
            statements[-1][2].append(line)
    return statements


def sheet_read(path):
    reader = SheetReader()
    for number, (keyword, *arguments), rows in statements_split(path.read_text("utf-8")):
        reader.rows = rows
        try:
            getattr(reader, f"read_{keyword}")(*arguments)
        except KeyError as error:
            raise SourceError(f"{path}:{number}: {error} is not defined") from error
        except (AttributeError, TypeError, ValueError) as error:
            raise SourceError(f"{path}:{number}: {error}") from error
    return reader.sheet
