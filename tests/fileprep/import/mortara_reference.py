#!/usr/bin/env python3
"""Writes a Mortara annotated-ECG XML record laid out line by line from the format's description, and
what the reader must give for it (plain Python, round half to even):
  mortara.xml  "AnnotatedECG" on line 2, a "code" line before the increment (not a lead), increment
               0.002 s (500 Hz) on line 11; three leads of values from a fixed linear congruential
               generator, 40 values a line:
                 lead 1 MDC_ECG_LEAD_I   12013 values;
                 lead 2 MDC_ECG_LEAD_II  12013 values, every line starting with a blank;
                 lead 3 MDC_ECG_LEAD_V1  11000 values, line 5 with a doubled blank after its first value;
               lead 3's code stands on the 17th line after lead 2's closing tag; a fourth "code" line 25 lines
               after lead 3's closing tag is no lead.
  mortara_preview.txt: "lead position value" for positions 0..119 and 9880..9999 of each lead's
               preview: every blank-separated token takes a position (an empty one leaves 0), lines read
               while the position is below 10000 - 39 (39 blanks on lead 1's first value line), never
               past 10000.
  mortara_lead1_expected.txt: lead 1, gain 1, zero line 0.
  mortara_lead2_expected.txt: lead 2, gain 0.5, zero line 25 % (1024), inverted.
  mortara_lead3_expected.txt: lead 3, gain 2.5, zero line -10 % (-409.6).
One word a line, the trailer (500, 500, 11, 111) included."""
import os

here = os.path.dirname(os.path.abspath(__file__))
fix = os.path.join(here, '..', '..', 'fixtures')
PER_LINE = 40


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state


gen = lcg(7)
leads = [('MDC_ECG_LEAD_I', [next(gen) % 4001 - 2000 for _ in range(12013)]),
         ('MDC_ECG_LEAD_II', [next(gen) % 4001 - 2000 for _ in range(12013)]),
         ('MDC_ECG_LEAD_V1', [next(gen) % 4001 - 2000 for _ in range(11000)])]


def value_lines(k, values):
    out = []
    for n, i in enumerate(range(0, len(values), PER_LINE)):
        chunk = ['%d' % v for v in values[i:i + PER_LINE]]
        line = ' '.join(chunk)
        if k == 1:
            line = ' ' + line
        if k == 2 and n == 4:
            line = chunk[0] + '  ' + ' '.join(chunk[1:])
        out.append(line)
    return out


lines = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<AnnotatedECG xmlns="urn:hl7-org:v3">',
         '  <id root="61d1a24f-b47e-41aa-ae95-f8ac302f4eeb"/>',
         '  <code code="93000" codeSystem="2.16.840.1.113883.6.12"/>',
         '  <effectiveTime><low value="20261214083015"/></effectiveTime>',
         '  <component><series>',
         '    <sequence>',
         '      <code code="TIME_ABSOLUTE" codeSystem="2.16.840.1.113883.5.4"/>',
         '      <value xsi:type="GLIST_TS">',
         '        <head value="20261214083015.000"/>',
         '        <increment value="0.002" unit="s"/>',
         '      </value>',
         '    </sequence>']
for k, (code, values) in enumerate(leads):
    lines += ['    <sequence>',
              '      <code code="%s" codeSystem="2.16.840.1.113883.6.24"/>' % code,
              '      <value xsi:type="SLIST_PQ">',
              '        <origin value="0" unit="uV"/>',
              '        <scale value="2.5" unit="uV"/>',
              '        <digits>']
    lines += value_lines(k, values)
    lines += ['        </digits>', '      </value>', '    </sequence>']
    if k == 1:
        lines += ['    <!-- gap -->'] * 13  # the code is the 17th line after the closing tag
lines += ['    <!-- tail -->'] * 21
lines += ['    <sequence>', '      <code code="NOT_A_LEAD"/>', '        <digits>', '1 2 3', '        </digits>',
          '    </sequence>', '  </series></component>', '</AnnotatedECG>']
with open(os.path.join(fix, 'mortara.xml'), 'w', newline='') as f:
    f.write('\n'.join(lines) + '\n')

# The preview, position by position.
vpl = value_lines(0, leads[0][1])[0].count(' ')
with open(os.path.join(fix, 'mortara_preview.txt'), 'w') as f:
    for k, (code, values) in enumerate(leads):
        row = [0] * 10000
        index = 0
        for line in value_lines(k, values):
            if index >= 10000 - vpl:
                break
            for token in line.split(' '):
                if index < 10000 and token != '':
                    row[index] = int(token)
                index += 1
        for i in list(range(120)) + list(range(9880, 10000)):
            f.write('%d %d %d\n' % (k + 1, i, row[i]))


def expected(name, k, gain, zero, invert):
    words = []
    for line in value_lines(k, leads[k][1]):
        for token in line.split(' '):
            if token == '':
                continue
            v = float(token)
            if invert:
                v = -v
            w = int(round(v * gain + zero * 4096 / 100))
            assert -32768 <= w <= 32767
            words.append(w)
    words += [500, 500, 11, 111]
    with open(os.path.join(fix, name), 'w') as f:
        f.write(''.join('%d\n' % w for w in words))


expected('mortara_lead1_expected.txt', 0, 1.0, 0, False)
expected('mortara_lead2_expected.txt', 1, 0.5, 25, True)
expected('mortara_lead3_expected.txt', 2, 2.5, -10, False)
