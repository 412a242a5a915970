"""Her car's drives: timelines that move the car (/Car) down the driveway, out through the gate
and away along the street, played in play mode by a level's own timeline player (level 5), so
the player watches from where the kid hides and the game's triggers on the way (the car trigger
at the gate, a stop in front of a barrier) decide what happens.

Two drives: on four good tyres she pulls away briskly; on a flat front-left tyre the car limps,
slow, leaning on that corner and wobbling. Both begin as she gets in (the car door shuts) and
stand a moment while the engine starts.
"""

import math

from .common import vec
from .layout import SPOTS

TIMELINES = "timelines/"
DRIVE = TIMELINES + "car_drive_off.json"
LIMP = TIMELINES + "car_limp_off.json"

CAR = "/Car"
HALF_LENGTH = 2.1   # the car's body runs 2.1 m ahead of and behind its centre
PARKED = [SPOTS["Car"][0], 0.0, SPOTS["Car"][1]]
YAW = SPOTS["Car"][2]  # 180: the car faces the gate (south, -z)

# The way out: straight down the drive, through the gate, a right-angle turn west onto the
# street's near lane, then along it.
TURN_AT = -20.5      # z where the turn begins (the car's centre is past the gate)
TURN_RADIUS = 2.3
LANE_END_X = -11.0   # the way out ends here, short of the street's west end

# The barrier slid across the drive (its 0.3 m thick bar lies along x at the barrier's z): the
# limping car's nose meets its north face, and the crash cutscene starts from there.
BARRIER_FACE = SPOTS["Barrier"][1] + 0.15
STOP = [PARKED[0], 0.0, BARRIER_FACE + HALF_LENGTH]
# How the limping car leans at full sink (pitch, yaw, roll).
LIMP_LEAN = [1.2, YAW, 2.6]


def path_point(s):
    """Position and heading (yaw, degrees) `s` metres along the way out."""
    x0, _, z0 = PARKED
    straight = z0 - TURN_AT
    if s <= straight:
        return [x0, 0.0, z0 - s], YAW
    arc = math.pi / 2 * TURN_RADIUS
    if s <= straight + arc:
        a = (s - straight) / TURN_RADIUS  # 0..pi/2, turning right (west) round (x0 - r, TURN_AT)
        cx = x0 - TURN_RADIUS
        return [cx + TURN_RADIUS * math.cos(a), 0.0, TURN_AT - TURN_RADIUS * math.sin(a)], YAW + math.degrees(a)
    return [x0 - TURN_RADIUS - (s - straight - arc), 0.0, TURN_AT - TURN_RADIUS], YAW + 90.0


def path_length():
    x0 = PARKED[0]
    return (PARKED[2] - TURN_AT) + math.pi / 2 * TURN_RADIUS + (x0 - TURN_RADIUS - LANE_END_X)


def distance(t, start, accel, top):
    """Metres covered `t` s into the drive: standing until `start`, then speeding up at `accel`
    to `top` m/s."""
    if t <= start:
        return 0.0
    u = t - start
    ramp = top / accel
    if u <= ramp:
        return 0.5 * accel * u * u
    return 0.5 * accel * ramp * ramp + top * (u - ramp)


def time_at(s, start, accel, top):
    """The inverse of distance(): when the car has covered `s` metres."""
    ramp = top / accel
    ramp_s = 0.5 * accel * ramp * ramp
    if s <= ramp_s:
        return start + math.sqrt(2 * s / accel)
    return start + ramp + (s - ramp_s) / top


class Drive:
    def __init__(self, name, start, accel, top, limp):
        self.name = name
        self.start = start
        self.accel = accel
        self.top = top
        self.limp = limp
        self.duration = round(time_at(path_length(), start, accel, top), 2)

    def pose(self, t):
        s = distance(t, self.start, self.accel, self.top)
        p, yaw = path_point(s)
        pitch = roll = 0.0
        if self.limp:
            # The car sinks onto the flat front-left corner as she drives off, then rolls on it:
            # nose down, leaning left, a wobble in the steering and a bump each turn of the wheel.
            sink = min(1.0, t / 0.8)
            moving = min(1.0, s / 0.6)
            turns = s / (math.pi * 0.62)
            pitch = LIMP_LEAN[0] * sink
            roll = LIMP_LEAN[2] * sink + 0.8 * moving * abs(math.sin(math.pi * turns))
            yaw += 2.2 * moving * math.sin(2 * math.pi * 0.9 * (t - self.start))
            p[1] = 0.025 * moving * abs(math.sin(math.pi * turns))
        return p, [pitch, yaw, roll]

    def doc(self):
        keys = []
        for t in frange(0.0, self.duration, 0.1) + [self.duration]:
            p, r = self.pose(t)
            keys.append({"time": round(t, 3), "position": vec(p), "rotation": vec(r)})
        engine = [{"time": round(t, 2), "clip": "sounds/car_engine.wav", "volume": 0.9}
                  for t in frange(0.5, self.duration, 2.2)]
        sounds = [{"time": 0.0, "clip": "sounds/door_swing_close.wav", "volume": 0.8}] + engine
        if self.limp:
            sounds += [{"time": round(t, 2), "clip": "sounds/tyre_flap.wav", "volume": 0.7}
                       for t in frange(self.start + 0.2, self.duration, 1.0)]
        return {"timeline": self.name, "duration": self.duration, "tracks": [
            {"type": "transform", "name": "Car", "target": CAR, "keys": keys},
            {"type": "audio", "name": "Sound", "target": CAR, "clips": sorted(sounds, key=lambda c: c["time"])}]}


def frange(a, b, step):
    """a, a + step, ... short of b (by more than a hair)."""
    n = int(math.ceil((b - a) / step - 1e-6))
    return [round(a + i * step, 3) for i in range(max(0, n))]


DRIVES = {
    DRIVE: Drive("CarDriveOff", start=1.4, accel=2.5, top=5.0, limp=False),
    LIMP: Drive("CarLimpOff", start=1.6, accel=1.0, top=1.8, limp=True),
}


def generate(out):
    for path, drive in DRIVES.items():
        out.json("content/" + path, drive.doc())
