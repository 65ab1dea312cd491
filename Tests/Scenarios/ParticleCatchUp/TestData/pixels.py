# The expected pixels of the two frames: a 320 x 240 window, an orthographic camera of size 2 at
# the origin looking down +z (60 pixels a unit, x from -8/3), the shader writing the particle
# colour. Each system sits at x = -2 and sends particles of size 0.1 along +x at 3 units a second,
# 100 a second, for a lifetime of 1: a full population is an unbroken streak of quads 0.1 high from
# x = -2 to x = 1 (particle i of age a at x = -2 + 3a; neighbours 0.03 apart), and nothing beyond.
# Pixel (px, py) from the top left has its centre at x = -8/3 + (px + 0.5) / 60, y = 2 - (py + 0.5) / 60.
# On the first frame only the prewarmed system (y = 1, red) is full; the one started without
# prewarm (y = 0, green; y = -1, blue; y = -1.6, yellow) have lived for at most one frame of 0.1 s, so they reach
# x = -2 + 0.3 at most (how far exactly depends on the first frame's step: those pixels are not picked).
# Back after ten cycles, all are full, the culled one (y = -1, blue) too, and so is "Carried"
# (y = -1.6, yellow) once it has been carried out of view and back.
# Prints the "pixel" lines of expected.txt.

FOLDER = "preferences/Tolva Tests/Particle Catch Up/"
SPEED, LIFETIME, HALF = 3.0, 1.0, 0.05
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
UNKNOWN = None      # a young stub: how far it reaches depends on the first frame's step


def pixel_of(x, y):
    return int((x + 8.0 / 3.0) * 60.0), int((2.0 - y) * 60.0)


def centre(px, py):
    return -8.0 / 3.0 + (px + 0.5) / 60.0, 2.0 - (py + 0.5) / 60.0


def streak(y, oldest, colour):
    # covered: within half a size of the line, between the emitter and the oldest particle
    def colour_at(px, py):
        cx, cy = centre(px, py)
        if abs(cy - y) < HALF and -2.0 - HALF < cx < -2.0 + SPEED * oldest + HALF:
            return colour
        return (0, 0, 0)
    return colour_at


def lines(file, streaks):
    picks = []
    for y in (1.0, 0.0, -1.0, -1.6):
        # ages 0.1, 0.3, 0.5, 0.7, 0.9 along each line, then past the lifetime (age 1.1) and
        # between the lines
        for age in (0.1, 0.3, 0.5, 0.7, 0.9, 1.1):
            picks.append(pixel_of(-2.0 + SPEED * age, y))
        picks.append(pixel_of(-0.5, y + 0.3))
    for px, py in picks:
        colour = (0, 0, 0)
        for s in streaks:
            hit = s(px, py)
            if hit != (0, 0, 0):
                colour = hit
        if colour is UNKNOWN:
            continue
        print("pixel %d %d %d %d %d %s" % (px, py, colour[0], colour[1], colour[2], FOLDER + file))


# first frame: the oldest particle of the systems without prewarm is at most one frame (0.1 s) old
young = [streak(0.0, 0.1, UNKNOWN), streak(-1.0, 0.1, UNKNOWN), streak(-1.6, 0.1, UNKNOWN)]
lines("first.png", [streak(1.0, LIFETIME, RED)] + young)
full = [streak(1.0, LIFETIME, RED), streak(0.0, LIFETIME, GREEN), streak(-1.0, LIFETIME, BLUE), streak(-1.6, LIFETIME, YELLOW)]
print("# back after ten cycles")
lines("back.png", full)
print("# carried back after ten cycles")
lines("carried.png", full)
