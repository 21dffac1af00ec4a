"""Compiles each assets/gfx/NAME.txt into resources/gfx/NAME.png and NAME.anm2."""

import json

from PIL import Image

from .sheet_preview import previews_write
from .sheet_source import sheet_read

# Four images of this width, with their gutters, fill a shelf of the game's 1024 px atlas.
IMAGE_WIDTH = 250
# Keeps a rotated sprite from sampling its neighbour.
GUTTER = 1
MIRRORED = {"scale": [-100, 100]}


def build(assets_dir, resources_dir, preview_dir):
    output_dir = resources_dir / "gfx"
    output_dir.mkdir(parents=True, exist_ok=True)
    sheets = {path.stem: sheet_read(path) for path in sorted((assets_dir / "gfx").glob("*.txt"))}
    for name, sheet in sheets.items():
        image, regions = sprites_pack(sheet)
        image.save(output_dir / f"{name}.png", optimize=True)
        document = sheet_describe(sheet, f"{name}.png", regions)
        (output_dir / f"{name}.anm2").write_text(json_format(document) + "\n", "utf-8")
    if preview_dir:
        previews_write(sheets, preview_dir)


def sprite_key(sprite):
    return (sprite.image.size, sprite.pivot, sprite.image.tobytes())


def sprites_pack(sheet):
    """Shelf-packs the distinct frames, tallest first. Gives the image and {key: region}."""
    sprites = {
        sprite_key(frame.sprite): frame.sprite
        for animation in sheet.animations.values()
        for frame in animation.frames
    }
    regions = {}
    x = y = bottom = 0
    for key, sprite in sorted(sprites.items(), key=lambda item: -item[1].image.height):
        width, height = sprite.image.size
        if x + width > IMAGE_WIDTH:
            x, y = 0, bottom + GUTTER
        regions[key] = {"crop": (x, y), "size": (width, height), "pivot": sprite.pivot}
        x += width + GUTTER
        bottom = max(bottom, y + height)

    image = Image.new("RGBA", (IMAGE_WIDTH, bottom))
    for key, region in regions.items():
        image.paste(sprites[key].image, region["crop"])
    right = max(region["crop"][0] + region["size"][0] for region in regions.values())
    return image.crop((0, 0, right, bottom)), regions


def sheet_describe(sheet, image_name, regions):
    layers = list(dict.fromkeys(animation.layer for animation in sheet.animations.values()))
    region_numbers = {key: number for number, key in enumerate(regions)}
    return {
        "info": {"fps": sheet.fps},
        "spritesheets": [{"path": image_name, "regions": list(regions.values())}],
        "layers": [{"name": name, "sheet": 0} for name in layers],
        "nulls": [{"name": name} for name in sheet.nulls],
        "animations": {
            name: animation_describe(animation, layers, sheet.nulls, region_numbers)
            for name, animation in sheet.animations.items()
        },
    }


def animation_describe(animation, layers, nulls, region_numbers):
    flip, sign = (MIRRORED, -1) if animation.mirrored else ({}, 1)

    def track(keyframe_make):
        return [{**keyframe_make(f), **flip, "delay": f.delay} for f in animation.frames]

    def null_track(name):
        return track(lambda frame: {"pos": (sign * frame.nulls[name][0], frame.nulls[name][1])})

    pictures = track(lambda frame: {"region": region_numbers[sprite_key(frame.sprite)]})
    return {
        "length": sum(frame.delay for frame in animation.frames),
        "loop": animation.loop,
        "layers": [{"layer": layers.index(animation.layer), "frames": pictures}],
        "nulls": [{"null": index, "frames": null_track(name)} for index, name in enumerate(nulls)],
    }


def json_format(value, indent=""):
    """JSON that keeps short values on one line, so that a changed frame is a one-line diff."""
    flat = json.dumps(value)
    if len(indent) + len(flat) <= 100 or not isinstance(value, (dict, list)):
        return flat
    inner = indent + "  "
    if isinstance(value, dict):
        items = [f"{json.dumps(key)}: {json_format(item, inner)}" for key, item in value.items()]
    else:
        items = [json_format(item, inner) for item in value]
    body = ",\n".join(inner + item for item in items)
    return f"{flat[0]}\n{body}\n{indent}{flat[-1]}"
