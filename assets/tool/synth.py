"""The synthesiser: turns a recipe, a stack of layers, into mono samples at a set loudness.

A layer is a source, then filters, drive, tremolo and an envelope. `assets/README.md` describes
the settings. Times are seconds, frequencies Hz, levels dB.
"""

import zlib
from dataclasses import dataclass, field

import numpy as np

RATE = 32000  # Hz; holds all that the effects use, and decodes faster than 44100
CEILING = 0.5  # no sample is louder, so that several voices can sum without clipping
LEAD_IN = 0.004  # s of silence, in which the codec's ringing before a sharp onset can start
HIGHEST_PARTIAL = 0.45 * RATE  # Hz; anything above would fold back as a false tone

# Struck and plucked things: (frequency ratio, amplitude) of each mode.
MODES = {
    "metal": [(1, 1), (1.47, 0.7), (2.09, 0.8), (2.76, 0.55), (3.93, 0.4), (5.4, 0.3)],
    "wood": [(1, 1), (2.57, 0.55), (4.21, 0.3), (6.3, 0.15)],
    "chime": [(1, 1), (2, 0.3), (3.01, 0.16), (4.2, 0.1)],
    "string": [(n, 1 / n) for n in range(1, 15)],
}
MODE_DAMPING = 1.2  # a mode at twice the frequency fades by this many more nepers over the layer

# Steady waves: (harmonic, amplitude).
HARMONICS = {
    "sine": [(1, 1)],
    "triangle": [(n, (-1) ** (n // 2) / n**2) for n in range(1, 16, 2)],
    "square": [(n, 1 / n) for n in range(1, 64, 2)],
    "saw": [(n, 1 / n) for n in range(1, 64)],
}

SOURCES = {"noise", "crackle", *MODES, *HARMONICS}

Curve = tuple[float, ...]  # values passed through at even intervals


@dataclass
class Layer:
    source: str
    gain: float = 0.0
    at: float = 0.0
    attack: float = 0.001
    hold: float = 0.0
    decay: float = 0.1
    glide: float = 0.0
    hz: Curve = (440.0,)
    vibrato: Curve = ()
    bend: float = 0.5
    fm: Curve = ()
    ratio: float = 2.0
    low: Curve = ()
    band: Curve = ()
    high: Curve = ()
    q: float = 0.8
    drive: float = 0.0
    tremolo: Curve = ()
    depth: float = 0.8
    notes: tuple[float, ...] = (0.0,)
    every: float = 0.08
    fade: float = 0.0


@dataclass
class Recipe:
    name: str
    loudness: float
    room: float = 0.0
    wet: float = -14.0
    loop: float = 0.0
    layers: list[Layer] = field(default_factory=list)


def render(recipe):
    """The recipe's samples, the same on every run."""
    # Seeded by layer, so that editing one layer leaves the noise of the others as it was.
    seed = zlib.crc32(recipe.name.encode())
    randoms = [np.random.RandomState([seed, i]) for i in range(len(recipe.layers))]
    if recipe.loop:
        mix = sum(_loop_layer(*pair, recipe.loop) for pair in zip(recipe.layers, randoms))
        return _level_set(mix - mix.mean(), recipe.loudness)

    mix = _mix(
        note for layer, random in zip(recipe.layers, randoms) for note in _notes(layer, random)
    )
    if recipe.room:
        mix = _reverberate(mix, recipe, np.random.RandomState(seed))
    mix = _rumble_remove(_level_set(mix, recipe.loudness))
    return _tail_trim(_level_set(mix, recipe.loudness))


def loudness(samples):
    """Level of the loudest 0.1 s, weighted as an ear at small speakers hears it."""
    size = len(samples) + RATE // 10
    hz = np.fft.rfftfreq(size, 1 / RATE)
    bass_cut = hz / np.hypot(hz, 180)
    presence = 1 + 0.6 * hz**2 / (hz**2 + 1700**2)
    weighted = np.fft.irfft(np.fft.rfft(samples, size) * bass_cut * presence, size)
    return 20 * np.log10(_loudest_rms(weighted, 0.1))


def _notes(layer, random):
    """Yields (start time, samples) for each time that the layer sounds."""
    envelope = _envelope(layer)
    for index, semitones in enumerate(layer.notes):
        samples = _voice(layer, len(envelope), 2 ** (semitones / 12), random) * envelope
        gain = _amplitude(layer.gain - index * layer.fade) / _loudest_rms(samples, 0.02)
        yield LEAD_IN + layer.at + index * layer.every, samples * gain


def _loop_layer(layer, random, seconds):
    """One period that joins its own start: the second of two, when the filters have settled."""
    period = _frames(seconds)
    samples = np.tile(_source(layer, period, 1.0, random), 2)
    samples = _shape(layer, samples, 1.0)[period:]
    return samples * _amplitude(layer.gain) / samples.std()


def _voice(layer, count, pitch, random):
    return _shape(layer, _source(layer, count, pitch, random), pitch)


def _source(layer, count, pitch, random):
    if layer.source == "noise":
        return random.uniform(-1, 1, count)
    hz = _sweep(layer.hz, layer, count) * pitch
    if layer.source == "crackle":
        pops = random.uniform(0, 1, count) < hz / RATE
        pops[_frames(layer.attack)] = True  # however sparse, never silent
        return pops * random.uniform(0.4, 1, count) * random.choice((-1, 1), count)

    if layer.vibrato:
        hz = hz * 2 ** (np.sin(_phase(_sweep(layer.vibrato, layer, count))) * layer.bend / 12)
    phase = _phase(hz)
    if layer.fm:
        phase = phase + _sweep(layer.fm, layer, count) * np.sin(phase * layer.ratio)
    struck = layer.source in MODES
    damping = np.linspace(0, MODE_DAMPING if struck else 0, count)
    samples = np.zeros(count)
    for multiple, amplitude in (MODES if struck else HARMONICS)[layer.source]:
        audible = np.clip((HIGHEST_PARTIAL - hz * multiple) / 2000, 0, 1)
        samples += amplitude * audible * np.exp(damping * (1 - multiple)) * np.sin(phase * multiple)
    return samples


def _shape(layer, samples, pitch):
    count = len(samples)
    for kind in ("low", "band", "high"):
        if cutoff := getattr(layer, kind):
            samples = _filter(samples, kind, _sweep(cutoff, layer, count) * pitch, layer.q)
    if layer.drive:
        samples = np.tanh(samples / np.abs(samples).max() * layer.drive)
    if layer.tremolo:
        dips = 0.5 - 0.5 * np.cos(_phase(_sweep(layer.tremolo, layer, count)))
        samples = samples * (1 - layer.depth * dips)
    return samples


def _filter(samples, kind, cutoff, q):
    """A trapezoidal state-variable filter, which stays stable however fast it is swept."""
    slopes = np.tan(np.pi * np.minimum(cutoff, HIGHEST_PARTIAL) / RATE)
    band_state = low_state = 0.0
    outputs = []
    for sample, slope in zip(samples.tolist(), slopes.tolist()):
        band = (band_state + slope * (sample - low_state)) / (1 + slope * (slope + 1 / q))
        low = low_state + slope * band
        band_state, low_state = 2 * band - band_state, 2 * low - low_state
        outputs.append((low, band))
    low, band = np.array(outputs).T
    if kind == "high":
        return samples - band / q - low
    # Keeps the power of noise level while the cutoff moves: the envelope alone sets the volume.
    return (low if kind == "low" else band) / np.sqrt(cutoff / cutoff[0])


def _envelope(layer):
    rise = np.sin(np.linspace(0, np.pi / 2, _frames(layer.attack))) ** 2
    progress = np.linspace(0, 1, _frames(layer.decay))
    fall = np.exp(-3.5 * progress) * (1 - progress**2)
    return np.concatenate([rise, np.ones(_frames(layer.hold)), fall])


def _sweep(curve, layer, count):
    """The curve at every sample, moving by even ratios as pitch is heard."""
    times = np.linspace(0, _frames(layer.glide) or count, len(curve))
    return np.exp(np.interp(np.arange(count), times, np.log(curve)))


def _mix(notes):
    notes = [(_frames(start), samples) for start, samples in notes]
    mix = np.zeros(max(start + len(samples) for start, samples in notes))
    for start, samples in notes:
        mix[start : start + len(samples)] += samples
    return mix


def _reverberate(dry, recipe, random):
    """Adds a tail that darkens as it dies away."""
    tail = Layer("noise", attack=0.02, decay=recipe.room, low=(6000, 1200), high=(250,))
    envelope = _envelope(tail)
    response = _voice(tail, len(envelope), 1.0, random) * envelope
    size = len(dry) + len(response)
    wet = np.fft.irfft(np.fft.rfft(dry, size) * np.fft.rfft(response, size), size)
    wet *= _amplitude(recipe.wet) * np.linalg.norm(dry) / np.linalg.norm(wet)
    return _mix([(0, dry), (0, wet)])


def _rumble_remove(samples):
    """Takes out the offset and the inaudible bass, which would only use up headroom."""
    padded = np.pad(samples, (0, _frames(0.03)))
    return _filter(padded, "high", np.full(len(padded), 32.0), 0.7)


def _level_set(samples, target):
    """Scales to the target loudness, rounding off the peaks that near the ceiling."""
    gain = _amplitude(target - loudness(samples))
    for _ in range(5):
        limited = samples * gain / (1 + (samples * gain / CEILING) ** 6) ** (1 / 6)
        gain *= _amplitude(target - loudness(limited))
    return limited


def _tail_trim(samples):
    """Ends the sound once it is inaudible: a silent tail would keep a voice busy."""
    end = np.flatnonzero(np.abs(samples) > np.abs(samples).max() * _amplitude(-50))[-1]
    fade_out = _frames(0.008)
    samples = np.pad(samples, (0, fade_out))[: end + fade_out]
    samples[-fade_out:] *= np.linspace(1, 0, fade_out)
    return samples


def _loudest_rms(samples, seconds):
    window = _frames(seconds)
    energy = np.cumsum(np.pad(samples, window) ** 2)
    return np.sqrt((energy[window:] - energy[:-window]).max() / window)


def _phase(hz):
    return 2 * np.pi * np.cumsum(hz) / RATE


def _frames(seconds):
    return round(seconds * RATE)


def _amplitude(decibels):
    return 10 ** (decibels / 20)
