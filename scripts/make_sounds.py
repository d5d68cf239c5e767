#!/usr/bin/env python3
"""Writes the game's sound content: short synthesised effects, the ambient music loop, the
effect collections, the mixer and the game-audio archetype.

- content/Resources/Audio/Sfx/<EFFECT>_<n>.wav: 16-bit mono WAV at 22050 Hz, a few kilobytes
  each (tones, chirps and noise bursts with short envelopes), one or two per effect.
- content/Resources/Audio/Music/Ambient.wav: a soft four-second loop at 11025 Hz.
- content/Resources/Audio/Collections/<EFFECT>.asset.json: the effect's clips.
- content/Resources/Audio/OrlinMixer.mixer.json: Master with Music and Sfx below it, exposed
  as "musicVolume" and "sfxVolume".
- content/archetypes/Audio/OrlinAudioManager.json: the game-audio manager with every
  collection, the mixer groups and the ambient source.

Only the Python standard library is used; the output is the same on every run.
"""
import json
import math
import os
import random
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
AUDIO = os.path.join(CONTENT, "Resources", "Audio")
RATE = 22050

# The effects in their enumeration order: (name, [clip recipes]). A recipe is a list of
# (kind, start Hz, end Hz, seconds) segments played one after another.
EFFECTS = [
    ("BUTTON", [[("sine", 880, 880, 0.06)], [("sine", 990, 990, 0.06)]]),
    ("TOGGLE", [[("square", 660, 660, 0.04), ("square", 880, 880, 0.04)]]),
    ("INFORMATION_PANEL", [[("sine", 520, 780, 0.18)]]),
    ("WATERING", [[("noise", 2000, 600, 0.35)]]),
    ("COLLECT_SOCKET", [[("sine", 700, 700, 0.06), ("sine", 1050, 1050, 0.1)]]),
    ("TAKE_PHOTO", [[("noise", 6000, 6000, 0.05), ("noise", 3000, 3000, 0.08)]]),
    ("UPGRADE_TREE", [[("sine", 392, 392, 0.1), ("sine", 523, 523, 0.1), ("sine", 659, 659, 0.2)]]),
    ("UPGRADE_ANIMAL", [[("triangle", 440, 660, 0.2)]]),
    ("UPGRADE_ITEM", [[("triangle", 500, 750, 0.2)]]),
    ("PLANT_SEED", [[("sine", 300, 200, 0.15), ("noise", 800, 800, 0.08)]]),
    ("PLACE_ITEM", [[("sine", 240, 180, 0.12)]]),
    ("COLLECT_FIREFLY", [[("sine", 1200, 1800, 0.15)]]),
    ("ANIMAL_ENTRY", [[("triangle", 400, 600, 0.15)], [("triangle", 450, 700, 0.15)]]),
    ("ANIMAL_EXIT", [[("triangle", 600, 400, 0.15)]]),
    ("SQUIRREL", [[("square", 1400, 1700, 0.05), ("square", 1400, 1700, 0.05)]]),
    ("RABBIT", [[("noise", 1500, 900, 0.1)]]),
    ("HEDGEHOG", [[("noise", 700, 400, 0.12), ("noise", 700, 400, 0.08)]]),
    ("LIZARD", [[("square", 300, 260, 0.08)]]),
    ("BEETLE", [[("square", 180, 200, 0.2)]]),
    ("SNAIL", [[("sine", 220, 160, 0.3)]]),
    ("BUTTERFLY", [[("sine", 1600, 2000, 0.08), ("sine", 2000, 1600, 0.08)]]),
    ("CATERPILLAR", [[("triangle", 260, 300, 0.18)]]),
    ("DRAGONFLY", [[("square", 900, 950, 0.25)]]),
]


def segment(kind, f0, f1, seconds, rng):
    """Samples of one segment with a short attack and an exponential decay."""
    count = int(seconds * RATE)
    out, phase, low = [], 0.0, 0.0
    for i in range(count):
        t = i / count
        freq = f0 + (f1 - f0) * t
        phase += freq / RATE
        if kind == "sine":
            s = math.sin(2 * math.pi * phase)
        elif kind == "square":
            s = 1.0 if (phase % 1.0) < 0.5 else -1.0
        elif kind == "triangle":
            s = 4 * abs((phase % 1.0) - 0.5) - 1
        else:  # noise through a one-pole low-pass at the segment's frequency
            a = min(1.0, 2 * math.pi * freq / RATE)
            low += a * (rng.uniform(-1, 1) - low)
            s = low * 2.5
        envelope = min(1.0, i / (0.005 * RATE)) * math.exp(-4.0 * t)
        out.append(max(-1.0, min(1.0, 0.5 * s * envelope)))
    return out


def write_wav(path, samples, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def ambient():
    """Four seconds of soft chords that loop seamlessly (whole cycles of every partial)."""
    rate, seconds = 11025, 4.0
    count = int(rate * seconds)
    partials = [(220.0, 0.10), (277.5, 0.07), (330.0, 0.06), (440.0, 0.03)]
    out = []
    for i in range(count):
        t = i / rate
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * t / seconds)
        out.append(swell * sum(a * math.sin(2 * math.pi * f * t) for f, a in partials))
    return out, rate


def write_json(path, document):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=2)
        f.write("\n")


def main():
    rng = random.Random(26)
    collections = []
    for name, recipes in EFFECTS:
        clips = []
        for n, recipe in enumerate(recipes, start=1):
            samples = []
            for kind, f0, f1, seconds in recipe:
                samples += segment(kind, f0, f1, seconds, rng)
            write_wav(os.path.join(AUDIO, "Sfx", f"{name}_{n}.wav"), samples, RATE)
            clips.append(f"Audio/Sfx/{name}_{n}")
        write_json(os.path.join(AUDIO, "Collections", f"{name}.asset.json"),
                   {"class": "Orlin.Audio.SfxAudioCollection",
                    "fields": {"sfxType": name, "soundEffects": clips}})
        collections.append(f"Audio/Collections/{name}")

    samples, rate = ambient()
    write_wav(os.path.join(AUDIO, "Music", "Ambient.wav"), samples, rate)

    write_json(os.path.join(AUDIO, "OrlinMixer.mixer.json"), {
        "groups": [{"name": "Master"},
                   {"name": "Music", "parent": "Master"},
                   {"name": "Sfx", "parent": "Master"}],
        "exposed": [{"name": "musicVolume", "group": "Music"},
                    {"name": "sfxVolume", "group": "Sfx"}]})

    write_json(os.path.join(CONTENT, "archetypes", "Audio", "OrlinAudioManager.json"), {
        "nodes": [{
            "name": "OrlinAudioManager",
            "components": [{
                "class": "Orlin.Audio.OrlinAudioManager",
                "fields": {
                    "initialAudioObjectInstantiationAmount": 5,
                    "masterAudioMixer": "Audio/OrlinMixer",
                    "sfxAudioMixerGroup": "Audio/OrlinMixer#Sfx",
                    "musicAudioMixerGroup": "Audio/OrlinMixer#Music",
                    "ambientAudioSources": [{"$ref": "OrlinAudioManager/Ambient",
                                             "component": "Engine.AudioSource"}],
                    "audioSfxCollections": collections}}],
            "children": [{
                "name": "Ambient",
                "components": [{
                    "class": "Engine.AudioSource",
                    "fields": {"clip": "Audio/Music/Ambient", "loop": True,
                               "playOnAwake": False, "volume": 0.6}}]}]}]})


if __name__ == "__main__":
    main()
