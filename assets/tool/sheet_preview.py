"""Enlarged contact sheets for judging the art as the game shows it: tinted, on black."""

from itertools import cycle

from PIL import Image, ImageChops, ImageDraw

from .sheet_source import sprites_stack

ZOOM = 4
PAGE_WIDTH = 1600
MARGIN = 12
LABEL_HEIGHT = 14
TINTS = ((255, 90, 80), (80, 190, 255), (255, 220, 70), (110, 240, 120), (255, 255, 255))
UNTINTED_SHEETS = ("dummy", "tiles")
MAIN_HAND = (4, -10)  # from the point between a standing fighter's feet


def previews_write(sheets, preview_dir):
    for name, sheet in sheets.items():
        strips = {
            label: [frame.sprite for frame in animation.frames]
            for label, animation in sheet.animations.items()
            if not animation.mirrored
        }
        page_draw(strips, tinted=name not in UNTINTED_SHEETS).save(preview_dir / f"{name}.png")
    if {"player", "fashion", "weapons"} <= sheets.keys():
        poses = sheets["player"].animations
        page_draw(fashion_strips(poses, sheets["fashion"])).save(preview_dir / "fashion_worn.png")
        page_draw(weapon_strips(poses, sheets["weapons"])).save(preview_dir / "weapons_held.png")


def fashion_strips(poses, fashion):
    def worn(item, body):
        return sprites_stack([body.sprite, item.frames[0].sprite.moved(*body.nulls[item.layer])])

    bodies = [poses[name].frames[0] for name in ("Idle", "Crouch", "Roll")]
    return {
        name: [worn(item, body).trimmed() for body in bodies]
        for name, item in fashion.animations.items()
    }


def weapon_strips(poses, weapons):
    body = poses["Idle"].frames[0].sprite
    return {
        name: [sprites_stack([body, weapon.frames[0].sprite.moved(*MAIN_HAND)])]
        for name, weapon in weapons.animations.items()
    }


def strip_draw(label, sprites, tint):
    """The sprites side by side with their pivots on one line: enlarged, then at their own size."""
    top = min(sprite.bounds()[1] for sprite in sprites)
    bottom = max(sprite.bounds()[3] for sprite in sprites)
    row = Image.new("RGB", (sum(sprite.image.width + 2 for sprite in sprites), bottom - top))
    x = 0
    for sprite in sprites:
        row.paste(sprite.image, (x, sprite.bounds()[1] - top), sprite.image)
        x += sprite.image.width + 2
    row = ImageChops.multiply(row, Image.new("RGB", row.size, tint))
    large = row.resize((row.width * ZOOM, row.height * ZOOM), Image.NEAREST)

    width = max(large.width, 6 * len(label))
    strip = Image.new("RGB", (width, LABEL_HEIGHT + large.height + 4 + row.height))
    ImageDraw.Draw(strip).text((0, 0), label, fill=(150, 150, 150))
    strip.paste(large, (0, LABEL_HEIGHT))
    strip.paste(row, (0, strip.height - row.height))
    return strip


def page_draw(strips, tinted=True):
    placed = []
    x = y = bottom = MARGIN
    for (label, sprites), tint in zip(strips.items(), cycle(TINTS if tinted else TINTS[-1:])):
        strip = strip_draw(label, sprites, tint)
        if x > MARGIN and x + strip.width > PAGE_WIDTH:
            x, y = MARGIN, bottom
        placed.append((strip, (x, y)))
        x += strip.width + MARGIN
        bottom = max(bottom, y + strip.height + MARGIN)
    page = Image.new("RGB", (PAGE_WIDTH, bottom))
    for strip, corner in placed:
        page.paste(strip, corner)
    return page
