"""The game's sounds, synthesised: footsteps, doors, picking up, the done chime, her voice's
stand-ins, the punishment, the set pieces' effects and two music loops.

Everything is mono 16-bit PCM at 22050 Hz and made from a fixed seed, so the files come out the
same on every run. content/sounds/sounds.json lists them for the content check.
"""

import math
import random
import struct

RATE = 22050
TAU = 2 * math.pi


# ---- Building blocks --------------------------------------------------------------------------


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds `src` into `dst` starting at `at` seconds (wrapping round the end for loops)."""
    start = int(at * RATE)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def env_exp(n, decay):
    return [math.exp(-i / (decay * RATE)) for i in range(n)]


def adsr(n, a=0.01, d=0.05, s=0.7, r=0.05):
    out = []
    na, nd, nr = int(a * RATE), int(d * RATE), int(r * RATE)
    for i in range(n):
        if i < na:
            v = i / max(1, na)
        elif i < na + nd:
            v = 1 - (1 - s) * (i - na) / max(1, nd)
        else:
            v = s
        if i > n - nr:
            v *= max(0.0, (n - i) / max(1, nr))
        out.append(v)
    return out


def osc(freq, seconds, wave="sine", phase=0.0, vibrato=0.0, vib_rate=5.0, glide_to=None):
    n = int(seconds * RATE)
    out = []
    p = phase
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / max(1, n - 1))
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vib_rate * t)
        p += f / RATE
        x = p % 1.0
        if wave == "sine":
            v = math.sin(TAU * x)
        elif wave == "square":
            v = 1.0 if x < 0.5 else -1.0
        elif wave == "saw":
            v = 2 * x - 1
        elif wave == "tri":
            v = 4 * x - 1 if x < 0.5 else 3 - 4 * x
        else:
            v = 0.0
        out.append(v)
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.random() * 2 - 1 for _ in range(int(seconds * RATE))]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def lowpass(a, cutoff):
    k = 1 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for x in a:
        y += k * (x - y)
        out.append(y)
    return out


def highpass(a, cutoff):
    lp = lowpass(a, cutoff)
    return [x - y for x, y in zip(a, lp)]


def bandpass(a, freq, q):
    """A two-pole resonator (biquad band-pass, constant peak gain)."""
    w = TAU * freq / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for x in a:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def normalise(a, peak=0.85):
    m = max((abs(x) for x in a), default=0.0)
    return a if m == 0 else [x * peak / m for x in a]


def fade(a, fin=0.004, fout=0.02):
    n = len(a)
    ni, no = int(fin * RATE), int(fout * RATE)
    out = list(a)
    for i in range(min(ni, n)):
        out[i] *= i / ni
    for i in range(min(no, n)):
        out[n - 1 - i] *= i / no
    return out


def wav_bytes(samples):
    data = bytearray()
    for v in samples:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        data += struct.pack("<h", s)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    return header + bytes(data)


def note_freq(name):
    """"A4" -> 440 Hz; sharps as "C#4"."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12)


# ---- Voices: a vowel from a buzzing source through two formants -------------------------------

VOWELS = {"a": (800, 1200), "e": (500, 1900), "i": (320, 2300), "o": (500, 900), "u": (350, 800), "m": (280, 1000)}


def vowel(pitch, seconds, v, glide_to=None, vibrato=0.02, seed=1, breath=0.04):
    src = osc(pitch, seconds, "saw", vibrato=vibrato, vib_rate=6.0, glide_to=glide_to)
    src = [x + breath * y for x, y in zip(src, noise(seconds, seed))]
    f1, f2 = VOWELS[v]
    out = [x + 0.6 * y for x, y in zip(bandpass(src, f1, 5), bandpass(src, f2, 7))]
    return mul(out, adsr(len(out), 0.02, 0.05, 0.85, 0.06))


def syllables(parts, seed=1):
    """A spoken line's stand-in: (vowel, pitch, seconds, glide) syllables with short gaps."""
    out = []
    for i, (v, pitch, secs, glide) in enumerate(parts):
        out += vowel(pitch, secs, v, glide_to=glide, seed=seed + i)
        out += silence(0.04)
    return normalise(fade(out))


# ---- The sounds -------------------------------------------------------------------------------


def footstep(seed, bright):
    n = noise(0.12, seed)
    s = lowpass(n, 900 + bright * 500)
    s = mul(s, env_exp(len(s), 0.025))
    thump = mul(osc(90 + 10 * seed % 30, 0.12, "sine"), env_exp(int(0.12 * RATE), 0.03))
    return normalise([a + 0.8 * b for a, b in zip(s, thump)], 0.6)


def door_open():
    creak = osc(240, 0.7, "saw", vibrato=0.06, vib_rate=23, glide_to=420)
    creak = bandpass(creak, 900, 3)
    creak = mul(creak, adsr(len(creak), 0.05, 0.2, 0.6, 0.2))
    click = mul(highpass(noise(0.03, 7), 2000), env_exp(int(0.03 * RATE), 0.006))
    out = silence(0.75)
    mix(out, click)
    mix(out, creak, 0.04, 0.8)
    return normalise(fade(out))


def door_close():
    out = silence(0.5)
    thud = mul(lowpass(noise(0.4, 11), 400), env_exp(int(0.4 * RATE), 0.07))
    body = mul(osc(70, 0.4, "sine"), env_exp(int(0.4 * RATE), 0.09))
    latch = mul(highpass(noise(0.05, 12), 2500), env_exp(int(0.05 * RATE), 0.008))
    mix(out, thud)
    mix(out, body, 0, 1.2)
    mix(out, latch, 0.06, 0.5)
    return normalise(fade(out))


def door_locked():
    out = silence(0.45)
    for i, t in enumerate((0.0, 0.14)):
        rattle = mul(bandpass(noise(0.08, 20 + i), 2200, 4), env_exp(int(0.08 * RATE), 0.015))
        mix(out, rattle, t)
        mix(out, mul(osc(180, 0.1, "square"), env_exp(int(0.1 * RATE), 0.02)), t, 0.2)
    return normalise(fade(out))


def pick_up():
    s = mul(osc(520, 0.16, "sine", glide_to=1040), adsr(int(0.16 * RATE), 0.005, 0.04, 0.6, 0.06))
    s2 = mul(osc(1040, 0.16, "tri", glide_to=2080), adsr(int(0.16 * RATE), 0.005, 0.04, 0.4, 0.06))
    return normalise([a + 0.3 * b for a, b in zip(s, s2)], 0.7)


def task_done():
    out = silence(0.9)
    for i, n in enumerate(("E5", "G5", "C6")):
        tone = osc(note_freq(n), 0.5, "sine")
        tone = [a + 0.3 * b for a, b in zip(tone, osc(note_freq(n) * 2, 0.5, "sine"))]
        mix(out, mul(tone, env_exp(len(tone), 0.18)), i * 0.11, 0.5)
    return normalise(fade(out))


def drop():
    out = silence(0.3)
    mix(out, mul(lowpass(noise(0.25, 31), 700), env_exp(int(0.25 * RATE), 0.04)))
    mix(out, mul(osc(110, 0.25, "sine"), env_exp(int(0.25 * RATE), 0.05)), 0, 0.8)
    return normalise(fade(out), 0.7)


def whoosh(seconds=0.45, seed=41, lo=400, hi=2400):
    n = noise(seconds, seed)
    out = []
    count = len(n)
    # A band-pass sweep made of short blocks, loud in the middle.
    block = 256
    for b in range(0, count, block):
        f = lo + (hi - lo) * (b / count)
        out += bandpass(n[b:b + block], f, 1.5)
    env = [math.sin(math.pi * i / count) ** 2 for i in range(count)]
    return normalise(fade(mul(out, env)), 0.7)


def alarm():
    out = silence(1.2)
    for i in range(3):
        beep = mul(osc(880 if i % 2 == 0 else 660, 0.3, "square"), adsr(int(0.3 * RATE), 0.01, 0.05, 0.7, 0.05))
        mix(out, lowpass(beep, 3000), i * 0.4, 0.5)
    return normalise(fade(out), 0.7)


def pumpkin_thud():
    out = silence(0.35)
    mix(out, mul(osc(95, 0.3, "sine", glide_to=60), env_exp(int(0.3 * RATE), 0.07)))
    mix(out, mul(lowpass(noise(0.1, 51), 600), env_exp(int(0.1 * RATE), 0.02)), 0, 0.5)
    return normalise(fade(out), 0.8)


def slap(seed):
    return mul(highpass(noise(0.09, seed), 900), env_exp(int(0.09 * RATE), 0.018))


def punish_spank():
    out = silence(1.6)
    for i in range(3):
        mix(out, slap(60 + i), i * 0.42, 1.0)
    mix(out, vowel(520, 0.35, "o", glide_to=380, seed=64), 0.1, 0.5)
    mix(out, vowel(560, 0.35, "u", glide_to=400, seed=65), 0.95, 0.5)
    return normalise(fade(out))


def punish_ears():
    out = silence(1.4)
    mix(out, vowel(480, 0.9, "a", glide_to=720, seed=70, vibrato=0.05), 0.05, 0.8)
    mix(out, vowel(300, 0.35, "m", seed=71), 0.0, 0.3)
    return normalise(fade(out))


def electric_zap():
    out = silence(1.2)
    buzz = osc(120, 1.1, "saw")
    buzz = [a * (0.6 + 0.4 * b) for a, b in zip(buzz, noise(1.1, 81))]
    buzz = mul(highpass(buzz, 400), adsr(len(buzz), 0.01, 0.1, 0.8, 0.3))
    crack = mul(highpass(noise(0.2, 82), 3000), env_exp(int(0.2 * RATE), 0.03))
    mix(out, buzz, 0, 0.6)
    mix(out, crack, 0.0, 0.9)
    mix(out, crack, 0.45, 0.6)
    return normalise(fade(out))


def fire_whoosh():
    out = silence(1.8)
    mix(out, whoosh(0.7, 91, 200, 1500), 0, 1.0)
    crackle = noise(1.6, 92)
    rnd = random.Random(93)
    pops = [0.0] * len(crackle)
    for _ in range(40):
        j = rnd.randrange(len(pops) - 200)
        for k in range(120):
            pops[j + k] += crackle[j + k] * math.exp(-k / 25.0)
    mix(out, lowpass(pops, 4000), 0.2, 0.5)
    return normalise(fade(out))


def metal_clank():
    out = silence(1.0)
    for f, g in ((620, 1.0), (1450, 0.5), (2210, 0.35)):
        mix(out, mul(osc(f, 0.9, "sine"), env_exp(int(0.9 * RATE), 0.15)), 0, g)
    mix(out, mul(highpass(noise(0.05, 101), 2000), env_exp(int(0.05 * RATE), 0.01)), 0, 0.8)
    return normalise(fade(out))


def cat_meow():
    return syllables([("i", 620, 0.12, 780), ("a", 780, 0.3, 520), ("u", 520, 0.12, 420)], seed=111)


def cat_hiss():
    h = mul(highpass(noise(0.7, 121), 2500), adsr(int(0.7 * RATE), 0.05, 0.1, 0.7, 0.25))
    return normalise(fade(h), 0.7)


def rats_squeak():
    out = silence(1.0)
    for i, t in enumerate((0.0, 0.22, 0.38, 0.7)):
        mix(out, mul(osc(2400 + 300 * i, 0.09, "sine", vibrato=0.05, vib_rate=40), adsr(int(0.09 * RATE), 0.005, 0.02, 0.7, 0.03)),
            t, 0.5)
    return normalise(fade(out), 0.7)


def cake_splat():
    out = silence(0.7)
    mix(out, mul(lowpass(noise(0.5, 131), 1200), env_exp(int(0.5 * RATE), 0.08)))
    mix(out, mul(osc(140, 0.4, "sine", glide_to=60), env_exp(int(0.4 * RATE), 0.08)), 0, 0.7)
    return normalise(fade(out))


def bang():
    out = silence(1.2)
    mix(out, mul(lowpass(noise(1.0, 141), 2500), env_exp(int(1.0 * RATE), 0.12)))
    mix(out, mul(osc(60, 0.6, "sine"), env_exp(int(0.6 * RATE), 0.1)), 0, 1.2)
    return normalise(fade(out))


def car_engine():
    seconds = 2.5
    base = osc(48, seconds, "saw", vibrato=0.04, vib_rate=9)
    rumble = lowpass([a + 0.3 * b for a, b in zip(base, noise(seconds, 151))], 500)
    return normalise(fade(mul(rumble, adsr(len(rumble), 0.3, 0.2, 0.8, 0.4)), 0.05, 0.3), 0.75)


def car_crash():
    out = silence(1.6)
    mix(out, bang(), 0, 0.8)
    mix(out, metal_clank(), 0.05, 0.6)
    rnd = random.Random(161)
    for i in range(6):
        mix(out, mul(highpass(noise(0.12, 162 + i), 1500), env_exp(int(0.12 * RATE), 0.03)), 0.2 + rnd.random() * 0.8, 0.4)
    return normalise(fade(out))


def tyre_hiss():
    h = mul(bandpass(noise(1.4, 171), 3500, 1.2), adsr(int(1.4 * RATE), 0.05, 0.2, 0.8, 0.5))
    return normalise(fade(h), 0.6)


def tyre_flap():
    # A flat tyre going round: the slack rubber slaps the road once a turn, with a dull thud.
    out = silence(0.5)
    mix(out, mul(osc(70, 0.25, "sine", glide_to=50), env_exp(int(0.25 * RATE), 0.05)), 0, 0.8)
    mix(out, mul(lowpass(noise(0.12, 181), 1200), env_exp(int(0.12 * RATE), 0.025)), 0.01, 0.6)
    return normalise(fade(out), 0.6)


def treadmill_hum():
    seconds = 2.0
    hum = [a + 0.5 * b for a, b in zip(osc(100, seconds, "saw"), osc(150, seconds, "sine"))]
    belt = [0.4 * math.sin(TAU * 4 * i / RATE) for i in range(len(hum))]
    out = lowpass([h * (0.7 + b) for h, b in zip(hum, belt)], 900)
    return normalise(fade(out, 0.05, 0.1), 0.5)


def fall_thud():
    out = silence(0.9)
    mix(out, bang()[: int(0.5 * RATE)], 0, 0.7)
    mix(out, mul(lowpass(noise(0.3, 181), 500), env_exp(int(0.3 * RATE), 0.05)), 0.25, 0.6)
    return normalise(fade(out))


def balloon_pop():
    out = silence(0.4)
    mix(out, mul(highpass(noise(0.1, 191), 800), env_exp(int(0.1 * RATE), 0.01)))
    return normalise(fade(out), 0.8)


def doorbell():
    """Ding-dong: two bell tones, the second a third lower, each with a faint overtone."""
    out = silence(1.8)
    for at, f in ((0.0, 659.3), (0.5, 523.3)):
        tone = mix(osc(f, 1.2), osc(f * 2.76, 1.2), 0, 0.2)
        mix(out, mul(tone, env_exp(len(tone), 0.35)), at, 0.8)
    return normalise(fade(out), 0.7)


def car_horn():
    """Two short toots of a car horn: a rough chord of two square tones."""
    out = silence(0.75)
    for at in (0.0, 0.38):
        toot = mix(osc(415.0, 0.26, "square"), osc(523.3, 0.26, "square"), 0, 0.8)
        mix(out, mul(toot, adsr(len(toot), 0.01, 0.03, 0.9, 0.04)), at, 0.6)
    return normalise(fade(out), 0.6)


def spray_hiss():
    h = mul(highpass(noise(0.9, 201), 4000), adsr(int(0.9 * RATE), 0.02, 0.05, 0.8, 0.1))
    return normalise(fade(h), 0.6)


def poof():
    out = silence(1.0)
    mix(out, whoosh(0.6, 211, 1500, 300), 0, 0.8)
    sparkle = osc(1800, 0.6, "sine", vibrato=0.1, vib_rate=30)
    mix(out, mul(sparkle, env_exp(len(sparkle), 0.15)), 0.15, 0.3)
    return normalise(fade(out))


def jingle(notes, wave, step, seed):
    out = silence(step * len(notes) + 0.6)
    for i, n in enumerate(notes):
        if n is None:
            continue
        tone = mul(osc(note_freq(n), step * 1.8, wave), env_exp(int(step * 1.8 * RATE), step * 0.8))
        mix(out, lowpass(tone, 4000), i * step, 0.5)
    return normalise(fade(out))


# Her voice's stand-ins: the shapes of short lines, without words.
VOICE = {
    "teacher_hmm": [("m", 240, 0.25, 300), ("m", 300, 0.3, 250)],
    "teacher_who": [("u", 260, 0.18, 300), ("e", 320, 0.22, 380), ("o", 380, 0.35, 300)],
    "teacher_gotcha": [("o", 300, 0.16, None), ("a", 340, 0.28, 260)],
    "teacher_angry": [("a", 220, 0.16, 260), ("o", 260, 0.14, 200), ("a", 240, 0.18, 280), ("e", 280, 0.3, 200)],
    "teacher_talk": [("a", 230, 0.14, None), ("e", 250, 0.12, None), ("o", 220, 0.16, None), ("i", 260, 0.1, None),
                     ("a", 240, 0.2, 210)],
    "teacher_laugh": [("a", 330, 0.12, 300), ("a", 320, 0.12, 290), ("a", 310, 0.12, 280), ("a", 300, 0.12, 270),
                      ("a", 290, 0.18, 240)],
    "teacher_scream": [("a", 420, 0.9, 620)],
    "teacher_ouch": [("a", 360, 0.14, None), ("u", 420, 0.3, 300)],
    "teacher_yawn": [("a", 260, 0.6, 180), ("m", 180, 0.3, 160)],
    "seller_talk": [("e", 150, 0.14, None), ("a", 140, 0.16, None), ("o", 130, 0.18, None), ("a", 150, 0.22, 120)],
    "boyfriend_talk": [("o", 120, 0.18, None), ("e", 135, 0.14, None), ("a", 125, 0.24, 110)],
    "kid_giggle": [("i", 520, 0.08, 560), ("i", 540, 0.08, 600), ("i", 560, 0.08, 620), ("e", 560, 0.2, 480)],
}


def music_menu():
    bpm = 120
    beat = 60.0 / bpm
    bars = 8
    out = silence(bars * 4 * beat)
    chords = [("C3", "E4", "G4"), ("A2", "C4", "E4"), ("F2", "A3", "C4"), ("G2", "B3", "D4")] * 2
    melody = ["E5", "G5", "C6", "G5", "A5", None, "G5", "E5", "F5", "A5", "G5", "F5", "D5", "E5", "G5", None,
              "E5", "G5", "C6", "D6", "E6", "D6", "C6", "A5", "F5", "A5", "C6", "A5", "G5", "F5", "D5", None]
    for bar, (bass, c1, c2) in enumerate(chords):
        t0 = bar * 4 * beat
        for b in range(4):
            f = note_freq(bass) * (1.5 if b % 2 else 1.0)
            tone = mul(osc(f, beat * 0.9, "tri"), adsr(int(beat * 0.9 * RATE), 0.01, 0.1, 0.6, 0.1))
            mix(out, tone, t0 + b * beat, 0.35, wrap=True)
            hat = mul(highpass(noise(0.05, 300 + bar * 4 + b), 6000), env_exp(int(0.05 * RATE), 0.01))
            mix(out, hat, t0 + b * beat + beat / 2, 0.12, wrap=True)
        pad = [a + b for a, b in zip(osc(note_freq(c1), 4 * beat, "sine"), osc(note_freq(c2), 4 * beat, "sine"))]
        mix(out, mul(pad, adsr(len(pad), 0.2, 0.3, 0.7, 0.4)), t0, 0.12, wrap=True)
    for i, n in enumerate(melody):
        if n is None:
            continue
        tone = mul(osc(note_freq(n), beat * 0.95, "square"), adsr(int(beat * 0.95 * RATE), 0.01, 0.08, 0.5, 0.12))
        mix(out, lowpass(tone, 2500), i * beat, 0.16, wrap=True)
    return normalise(out, 0.8)


def music_gameplay():
    bpm = 100
    beat = 60.0 / bpm
    bars = 8
    out = silence(bars * 4 * beat)
    # A tiptoeing minor walk: pizzicato bass on every beat, a staccato motif on the offbeats.
    bass = ["A2", "C3", "E3", "C3", "A2", "C3", "E3", "G3", "F2", "A2", "C3", "A2", "E2", "G#2", "B2", "E3"] * 2
    motif = ["E4", None, "A4", None, "C5", "B4", "A4", None, "E4", None, "A4", None, "B4", None, "G#4", None,
             "F4", None, "A4", None, "C5", "D5", "C5", None, "B4", None, "G#4", None, "E4", None, None, None]
    for i, n in enumerate(bass):
        tone = mul(osc(note_freq(n), beat * 0.8, "tri"), env_exp(int(beat * 0.8 * RATE), 0.12))
        mix(out, lowpass(tone, 1200), i * 2 * beat / 2 * 1.0, 0.5, wrap=True)
    for i, n in enumerate(motif):
        if n is None:
            continue
        tone = mul(osc(note_freq(n), beat * 0.35, "square"), env_exp(int(beat * 0.35 * RATE), 0.05))
        mix(out, lowpass(tone, 2000), i * beat + beat / 2, 0.14, wrap=True)
    for b in range(bars * 4):
        tick = mul(bandpass(noise(0.04, 400 + b), 3000, 2), env_exp(int(0.04 * RATE), 0.008))
        mix(out, tick, b * beat, 0.25 if b % 2 else 0.12, wrap=True)
    return normalise(out, 0.8)


def catalogue():
    sounds = {}
    for i in range(4):
        sounds["footstep_%d" % (i + 1)] = footstep(i + 1, i % 2)
    for i in range(2):
        sounds["footstep_grass_%d" % (i + 1)] = normalise(lowpass(footstep(10 + i, 0), 700), 0.5)
    sounds.update({
        "door_swing_open": door_open(),
        "door_swing_close": door_close(),
        "door_locked": door_locked(),
        "pick_up": pick_up(),
        "task_done": task_done(),
        "drop": drop(),
        "throw": whoosh(),
        "alarm": alarm(),
        "pumpkin_thud": pumpkin_thud(),
        "punish_spank": punish_spank(),
        "punish_ears": punish_ears(),
        "electric_zap": electric_zap(),
        "fire_whoosh": fire_whoosh(),
        "cage_break": metal_clank(),
        "cat_meow": cat_meow(),
        "cat_hiss": cat_hiss(),
        "rats_squeak": rats_squeak(),
        "cake_splat": cake_splat(),
        "bang": bang(),
        "car_engine": car_engine(),
        "car_crash": car_crash(),
        "car_horn": car_horn(),
        "tyre_hiss": tyre_hiss(),
        "tyre_flap": tyre_flap(),
        "treadmill_hum": treadmill_hum(),
        "fall_thud": fall_thud(),
        "balloon_pop": balloon_pop(),
        "doorbell": doorbell(),
        "spray_hiss": spray_hiss(),
        "poof": poof(),
        "level_complete": jingle(["C5", "E5", "G5", "C6", None, "G5", "C6"], "square", 0.12, 1),
        "level_fail": jingle(["G4", "F#4", "F4", "E4"], "tri", 0.22, 2),
        "music_menu": music_menu(),
        "music_gameplay": music_gameplay(),
    })
    for name, parts in VOICE.items():
        sounds["voice_" + name] = syllables(parts, seed=hash_name(name))
    return sounds


def hash_name(name):
    h = 0
    for ch in name:
        h = (h * 131 + ord(ch)) % 100003
    return h


def generate(out):
    listing = {}
    for name, samples in sorted(catalogue().items()):
        rel = "sounds/" + name + ".wav"
        out.raw("content/" + rel, wav_bytes(samples))
        listing[name] = rel
    out.json("content/sounds/sounds.json", {"sounds": listing})
