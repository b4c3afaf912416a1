"""Compute-eval cases of one family of capabilities: every documented worked form of its pack
source and each of its checks, then chosen refused requests, each with the outcome, message
and output values that compute must answer.

The expected outputs come from the family's reference bodies (the C++ bodies' order of
operations) on the SI values of the stated quantities. A Value error of a body is the input
error "{name}: {message}."; a ZeroDivision or Overflow, or any output that is not finite, is
answered with the range message.
"""
import json
import math
import re

from gen_compute_eval import OUT_OF_RANGE, refused_choice, si_value
from reference import Refused


def expectation(procedure, body, inputs):
    for declared in procedure["inputs"]:
        if declared["symbol"] in inputs:
            message = refused_choice(declared, inputs[declared["symbol"]])
            if message:
                return {"outcome": "INVALID_INPUT", "message": message}
    # Absent optional inputs take the reference body's own default.
    args = {symbol: si_value(text) for symbol, text in inputs.items()}
    try:
        outputs = body(**args)
    except Refused as refused:
        m = re.fullmatch(r'Value\("(.*)"\)', refused.text)
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], m.group(1) if m else OUT_OF_RANGE)}
    if any(isinstance(v, float) and not math.isfinite(v) for v in outputs.values()):
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], OUT_OF_RANGE)}
    return {"outcome": "SOLVED", "values": [[k, v] for k, v in outputs.items()]}


def case_lines(pack_path, bodies, refused=(), extra=()):
    """`refused`: (key, changes) pairs applied to the key's first worked form; `extra`: (key,
    inputs) requests as they stand."""
    with open(pack_path) as f:
        source = json.load(f)
    procedures = {p["key"]: p for p in source["procedures"]}
    requests, first_form = [], {}
    for form in source["forms"]:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"]))
        requests += [(form["key"], check["inputs"]) for check in form["checks"]]
    requests += [(key, dict(first_form[key], **changes)) for key, changes in refused]
    requests += list(extra)
    for key, inputs in requests:
        case = {"request": {"key": key, "inputs": inputs, "target": None}}
        case.update(expectation(procedures[key], bodies[key], inputs))
        yield json.dumps(case, allow_nan=False)
