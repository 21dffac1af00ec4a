"""Builds `resources/sfx/` from the recipes in `assets/sfx/` and checks the decoded result."""

import dataclasses
import subprocess

import numpy as np
from PIL import Image, ImageDraw

from . import SourceError, synth

FULL_SCALE = 32767
QUALITY = 5  # of Vorbis, -1 to 10
LOOP_QUALITY = 8  # the coding error at a loop's two ends differs, and must stay far below its hiss

CHART_WIDTH, CHART_COLUMNS = 320, 5  # px, charts
LABEL_HEIGHT, WAVE_HEIGHT, SPECTRUM_HEIGHT = 14, 44, 96  # px


def build(assets_dir, resources_dir, preview_dir):
    out_dir = resources_dir / "sfx"
    out_dir.mkdir(parents=True, exist_ok=True)
    for table in sorted((assets_dir / "sfx").glob("*.txt")):
        charts = []
        for recipe in recipes_read(table):
            path = out_dir / f"{recipe.name}.ogg"
            _encode(synth.render(recipe), path, LOOP_QUALITY if recipe.loop else QUALITY)
            decoded = _decode(path)
            if faults := _faults(recipe, decoded):
                raise SourceError(f"{table}: {recipe.name} {', '.join(faults)}")
            if preview_dir:
                charts.append(_chart(recipe.name, decoded))
        if preview_dir:
            _contact_sheet(charts).save(preview_dir / f"sounds-{table.stem}.png")


def recipes_read(path):
    """A line at the margin starts a recipe; each indented line adds a layer to it."""
    recipes = []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.partition(";")[0].split()
        if not words:
            continue
        try:
            if not line[0].isspace():
                recipes.append(_record_parse(synth.Recipe, words))
            elif words[0] in synth.SOURCES and recipes:
                recipes[-1].layers.append(_record_parse(synth.Layer, words))
            else:
                raise ValueError(f"unexpected '{words[0]}'")
        except (TypeError, ValueError) as error:
            raise SourceError(f"{path}:{number}: {error}") from error
    return recipes


def _record_parse(record_type, words):
    """Reads `word key=1 key=1>2>3 key=1,2,3` into a record whose first field is the word."""
    types = {field.name: field.type for field in dataclasses.fields(record_type)}
    settings = {}
    for word in words[1:]:
        key, _, text = word.partition("=")
        if key not in types:
            raise ValueError(f"unknown setting '{key}'")
        if types[key] is float:
            settings[key] = float(text)
        else:
            settings[key] = tuple(map(float, text.replace(">", ",").split(",")))
    return record_type(words[0], **settings)


def _encode(samples, path, quality):
    # The fixed serial number keeps an unchanged sound's file unchanged.
    command = ["oggenc", "--quiet", "--raw", "--raw-chan=1", f"--raw-rate={synth.RATE}"]
    command += ["--serial=1", f"--quality={quality}", f"--output={path}", "-"]
    raw = np.round(samples * FULL_SCALE).astype("<i2").tobytes()
    subprocess.run(command, input=raw, check=True)


def _decode(path):
    command = ["oggdec", "--quiet", "--raw", "--output=-", str(path)]
    raw = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, "<i2") / FULL_SCALE


def _faults(recipe, samples):
    checks = {
        "misses its loudness": abs(synth.loudness(samples) - recipe.loudness) > 1,
        "leaves no headroom": np.abs(samples).max() > 1.4 * synth.CEILING,
        "has an offset": abs(samples.mean()) > 0.001,
    }
    if recipe.loop:
        # The step across the seam must be like any other step between two samples.
        checks["clicks at its seam"] = abs(samples[0] - samples[-1]) > 2 * np.diff(samples).std()
    else:
        checks["clicks at an end"] = max(abs(samples[0]), abs(samples[-1])) > 0.01
    return [fault for fault, found in checks.items() if found]


def _chart(name, samples):
    """Figures, waveform and spectrogram of one sound, stretched to the chart's width."""
    chart = Image.new("RGB", (CHART_WIDTH, LABEL_HEIGHT + WAVE_HEIGHT + SPECTRUM_HEIGHT))
    draw = ImageDraw.Draw(chart)
    seconds, peak = len(samples) / synth.RATE, 20 * np.log10(np.abs(samples).max())
    draw.text((2, 2), f"{name} {seconds:.2f}s {synth.loudness(samples):.0f}dB peak {peak:.0f}")
    middle, scale = LABEL_HEIGHT + WAVE_HEIGHT / 2, WAVE_HEIGHT / 2 / synth.CEILING
    for x, part in enumerate(np.array_split(samples, CHART_WIDTH)):
        draw.line((x, middle - part.max() * scale, x, middle - part.min() * scale), "skyblue")
    chart.paste(_spectrogram(samples), (0, LABEL_HEIGHT + WAVE_HEIGHT))
    return chart


def _spectrogram(samples, window=512, range_db=60):
    """Octaves evenly spaced, from 60 Hz at the bottom to the highest frequency at the top."""
    padded = np.pad(samples, window // 2)
    starts = np.linspace(0, len(samples), CHART_WIDTH).astype(int)
    frames = padded[starts[:, None] + np.arange(window)] * np.hanning(window)
    spectra = np.abs(np.fft.rfft(frames, 4 * window))
    rows = np.geomspace(spectra.shape[1] - 1, 60 * 4 * window / synth.RATE, SPECTRUM_HEIGHT)
    decibels = 20 * np.log10(spectra[:, rows.astype(int)].T / spectra.max() + 1e-9)
    heat = 3 * (1 + decibels / range_db)
    channels = [np.clip(heat - offset, 0, 1) for offset in range(3)]
    return Image.fromarray((np.dstack(channels) * 255).astype(np.uint8))


def _contact_sheet(charts, gap=6):
    width, height = (side + gap for side in charts[0].size)
    rows = -(-len(charts) // CHART_COLUMNS)
    sheet = Image.new("RGB", (CHART_COLUMNS * width, rows * height), "dimgray")
    for index, chart in enumerate(charts):
        sheet.paste(chart, (index % CHART_COLUMNS * width, index // CHART_COLUMNS * height))
    return sheet
