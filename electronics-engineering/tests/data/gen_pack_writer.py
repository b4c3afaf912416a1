#!/usr/bin/env python3
"""Expected stored forms for the pack writer: python's json.dumps with sorted keys and the
default ", " / ": " separators. Each output line is a JSON array [source text, stored text]."""
import json

SOURCES = [
    '{"b": 1, "a": 2}',
    '{\n  "z": [1, 2, {"y": true, "x": null}],\n  "a": {"d": "text", "c": []}\n}',
    '[]',
    '{}',
    '[{}, [], [[]], {"k": {}}]',
    '{"B": 1, "a": 2, "_": 3, "1": 4, "aa": 5, "a b": 6}',
    '{"n": [0, -3, 1.5, 100.0, 1e-05, 2.5e+20, -0.25]}',
    '{"t": "x = 1, y: 2 (ohm*m)/s^2", "e": ""}',
    '  [ true ,false,null ]  ',
    '{"outer": {"b": {"d": 1, "c": 2}, "a": [{"f": 1, "e": 2}]}}',
]

with open('pack_writer_cases.jsonl', 'w') as f:
    for s in SOURCES:
        f.write(json.dumps([s, json.dumps(json.loads(s), sort_keys=True)]) + '\n')
