"""What the reference bodies of the generators share: the validators, the division that
refuses zero and the rounding to 12 significant digits, each as the runtime behaves."""
import math

LN2 = 0.6931471805599453
LN3 = 1.0986122886681098
TWO_PI = 6.283185307179586


class Refused(Exception):
    """A body's error, as the runtime's debug text: Value("...") or ZeroDivision."""

    def __init__(self, text):
        self.text = text


def value_error(msg):
    return Refused('Value("%s")' % msg)


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def require(ok, msg):
    if not ok:
        raise value_error(msg)


def require_positive(names, values):
    for v in values:
        require(is_number(v) and math.isfinite(v) and 0 < v, names + " must be a positive number")


def require_non_negative(names, values):
    for v in values:
        require(is_number(v) and math.isfinite(v) and 0 <= v, names + " must be zero or positive")


def require_finite(values):
    for v in values:
        require(is_number(v) and math.isfinite(v), "every input must be a finite number")


def div(a, b):
    if b == 0:
        raise Refused("ZeroDivision")
    return a / b


def in_range(x):
    """An intermediate that overflowed ends the run as out of range, not as a silent 0.0."""
    if isinstance(x, float) and not math.isfinite(x):
        raise Refused("Overflow")
    return x


def round12(v):
    if isinstance(v, (bool, str, int)) or v is None:
        return v
    if isinstance(v, (list, tuple)):
        return [round12(x) for x in v]
    if v == 0:
        return 0.0
    if not math.isfinite(v):
        return v
    return float(format(v, ".12g")) + 0.0


def finish(d):
    return {k: round12(v) for k, v in d.items()}
