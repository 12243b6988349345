#!/usr/bin/env python3
"""Writes a Dyna-Vision XML recording laid out line by line from the format's description, and the
sample files expected from it (plain Python, round half to even):
  dyna.xml     version 1.01 on line 3, start 2026-12-14 08:30:15 on line 5, the rate "250,0" (decimal
               comma) on line 7, six patient attributes on line 8; twelve channel lines after
               "<realtime_signals>"; a measurement section indented by two TABs holding 3300 "realtime"
               lines (values from a fixed linear congruential generator) and 33 marker lines between them.
  dyna_ch2_expected.txt:  channel 2, baseline 100, gain 1.5, zero line 10 % (204.8), inverted.
  dyna_ch12_expected.txt: channel 12, baseline 0, gain 1, zero line 0: the values themselves.
One word a line, the trailer (250, 250, 11, 111) included."""
import os

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')

IDS = ['I', 'II', 'III', 'aVR', 'aVL', 'aVF', 'V1', 'V2', 'V3', 'V4', 'V5', 'V6']
N = 3300


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


gen = lcg(2026)
values = [[next(gen) % 6001 - 3000 for _ in IDS] for _ in range(N)]

lines = ['<?xml version="1.0" encoding="ISO-8859-1"?>',
         '<rstechmedic>',
         '<version value="1.01" />',
         '<recording>',
         '<start>20261214_083015</start>',
         '<setup>',
         '<samplerate value="250,0" unit="Hz" />',
         '<patient name="Doe" firstname="Jane" birth="19700101" sex="F" height="170" weight="60" />',
         '</setup>',
         '\t<realtime_signals>',
         '\t\t<channels count="12">']
for i, c in enumerate(IDS):
    lines.append('\t\t<channel id="%s" gain="1" unit="uV" desc="Lead %s no. %d" />' % (c, c, i + 1))
lines += ['\t</realtime_signals>', '\t\t<measurement>']
for k, row in enumerate(values):
    if k % 100 == 50:
        lines.append('\t\t\t<marker time="%d" />' % k)
    lines.append('\t\t\t<realtime ' + ' '.join('%s="%d"' % (c, v) for c, v in zip(IDS, row)) + ' />')
lines += ['\t\t</measurement>', '</rstechmedic>']
with open(os.path.join(fix, 'dyna.xml'), 'w', newline='') as f:
    f.write('\r\n'.join(lines) + '\r\n')


def half_even(x):
    return int(round(x))  # Python rounds half to even


def expected(name, channel, baseline, gain, zero, invert):
    words = []
    for row in values:
        v = row[channel - 1] - baseline
        if invert:
            v = -v
        w = half_even(v * gain + zero * 2048 / 100)
        assert -32768 <= w <= 32767
        words.append(w)
    words += [250, 250, 11, 111]
    with open(os.path.join(fix, name), 'w') as f:
        f.write(''.join('%d\n' % w for w in words))


expected('dyna_ch2_expected.txt', 2, 100, 1.5, 10, True)
expected('dyna_ch12_expected.txt', 12, 0, 1.0, 0, False)
