#!/usr/bin/python3
"""The route Python users take today to tables of the volumes (CSMIP,
COSMOS, SMC, PEER and V3 spectra), kept for volumes_bench to time against
cdmg2csv-volumes, and nothing else.

Per volume and channel it finds each data block and reads it with numpy's
fixed-width np.genfromtxt(..., delimiter=[width] * per_line), then writes a
table as users do, with np.savetxt: a header row, then time,values rows.
Serial, one process.

Usage: volumes_numpy.py VOLUME...
Writes NAME.chanN.numpy.csv beside each volume.
"""
import math
import os
import re
import sys

import numpy as np

COUNT_LINE = re.compile(r"^\s*(\d+)\s.*\bpoints\b.*\bat\s+", re.IGNORECASE)
STEP = re.compile(r"\bat\s+([0-9.]+)\s*sec", re.IGNORECASE)
RATE = re.compile(r"\bat\s+([0-9.]+)\s*(?:pts|samples)/sec", re.IGNORECASE)
FORMAT_TAG = re.compile(r"\((\d+)f(\d+)\.\d+\)", re.IGNORECASE)
UNITS = re.compile(r"(?:in units of|in|\(units:)\s*([a-z0-9/]+)", re.IGNORECASE)
CHANNEL = re.compile(r"chan\s+(\d+):", re.IGNORECASE)
RAW_UNITS = re.compile(r"are sec and\s+([a-z0-9/]+?)\.?\s", re.IGNORECASE)
QUANTITY = {"accel": "acceleration", "veloc": "velocity", "displ": "displacement"}


def column_units(units):
    u = units.lower().rstrip(".")
    u = u.replace("sec/sec", "s2").replace("sec2", "s2").replace("sec", "s")
    return u.replace("/", "_")


def layout_of(first_data_line):
    """Field width and fields per line, from the first number's end."""
    line = first_data_line.rstrip()
    m = re.match(r"\s*[-+]?[^ \-+]+", line)
    width = m.end()
    return width, math.ceil(len(line) / width)


def read_fixed(lines, width, per_line):
    values = np.genfromtxt(lines, delimiter=[width] * per_line, dtype=float)
    values = np.atleast_2d(values).ravel()
    return values[~np.isnan(values)]


def lines_of(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    text = text.split("\x1a", 1)[0]
    return [line.rstrip() for line in text.splitlines()]


def channels_of(lines):
    """Each channel's lines, split at the end lines."""
    channels, start = [], 0
    for k, line in enumerate(lines):
        if line.startswith("/&"):
            channels.append(lines[start:k])
            start = k + 1
    return channels


def channel_number(lines):
    for line in lines:
        m = CHANNEL.search(line)
        if m:
            return int(m.group(1))
    raise ValueError("no channel line")


def counted_series(lines):
    """(quantity, units, dt, values) of each counted block."""
    counts = [k for k, line in enumerate(lines) if COUNT_LINE.match(line)]
    series = []
    for i, k in enumerate(counts):
        head = lines[k]
        end = counts[i + 1] if i + 1 < len(counts) else len(lines)
        block = lines[k + 1 : end]
        tag = FORMAT_TAG.search(head)
        if tag:
            per_line, width = int(tag.group(1)), int(tag.group(2))
        else:
            width, per_line = layout_of(block[0])
        values = read_fixed(block, width, per_line)
        rate = RATE.search(head)
        dt = 1 / float(rate.group(1)) if rate else float(STEP.search(head).group(1))
        words = head.lower()
        quantity = next((q for key, q in QUANTITY.items() if key in words), "acceleration")
        units = UNITS.findall(head[STEP.search(head).end() if not rate else rate.end() :])
        series.append((quantity, column_units(units[0]) if units else "", dt, values))
    return series


def decimals_of(dt):
    text = ("%.9f" % dt).rstrip("0")
    return len(text.split(".")[1])


def write_counted(path, number, lines):
    series = counted_series(lines)
    dt = series[0][2]
    n = len(series[0][3])
    times = np.arange(n) * dt
    columns = ["time_s"] + ["%s_%s" % (q, u) for q, u, _, _ in series]
    table = np.column_stack([times] + [s[3] for s in series])
    fmt = ["%%.%df" % decimals_of(dt)] + ["%.9g"] * len(series)
    np.savetxt("%s.chan%d.numpy.csv" % (path, number), table, fmt=fmt, delimiter=",",
               header=",".join(columns), comments="")


def is_decimal_field(text):
    return re.fullmatch(r"[-+]?(\d+\.?\d*|\.\d+)", text.strip()) is not None


def write_raw(path, number, lines, units):
    # The text header, the integer header (whole numbers), the real header
    # (10-column decimals), then the time/value pairs.
    k = 0
    while not re.fullmatch(r"[\s\d-]+", lines[k]):
        k += 1
    while k < len(lines) and re.fullmatch(r"[\s\d-]+", lines[k]):
        k += 1
    while all(is_decimal_field(lines[k][c : c + 10]) for c in range(0, len(lines[k]), 10)):
        k += 1
    width, per_line = layout_of(lines[k])
    pairs = read_fixed(lines[k:], width, per_line).reshape(-1, 2)
    np.savetxt("%s.chan%d.numpy.csv" % (path, number), pairs, fmt=["%.3f", "%.9g"],
               delimiter=",", header="time_s,acceleration_" + units, comments="")


COSMOS_TEXT_LINES = re.compile(r"with\s+(\d+)\s+text lines", re.IGNORECASE)
COSMOS_FORMAT = re.compile(r"format\s*=\s*\((\d+)[a-z](\d+)", re.IGNORECASE)
COSMOS_UNITS = {2: "g", 4: "cm_s2", 5: "cm_s", 6: "cm", 50: "counts"}


def cosmos_values(lines, k):
    """The count and values of the label line at k; the line after them."""
    count = int(lines[k].split()[0])
    tag = COSMOS_FORMAT.search(lines[k])
    per_line, width = int(tag.group(1)), int(tag.group(2))
    end = k + 1 + math.ceil(count / per_line)
    return read_fixed(lines[k + 1 : end], width, per_line), end


def convert_cosmos(path, lines):
    """Each record a channel: its headers by their counts, then one block."""
    k, position = 0, 0
    while k < len(lines):
        position += 1
        k += int(COSMOS_TEXT_LINES.search(lines[k]).group(1))
        integers, k = cosmos_values(lines, k)
        reals, k = cosmos_values(lines, k)
        k += 1 + int(lines[k].split()[0])
        units = int(re.search(r"\((\d+)\)", lines[k].split("units=")[1]).group(1))
        values, k = cosmos_values(lines, k)
        dt = reals[61] / 1000
        number = int(integers[49]) if integers[49] > 0 else position
        table = np.column_stack([np.arange(len(values)) * dt, values])
        np.savetxt("%s.chan%d.numpy.csv" % (path, number), table,
                   fmt=["%%.%df" % decimals_of(dt), "%.9g"], delimiter=",",
                   header="time_s,acceleration_" + COSMOS_UNITS[units], comments="")
        k += 1
        while k < len(lines) and not lines[k].strip():
            k += 1


def save(path, number, columns, table, fmt):
    np.savetxt("%s.chan%d.numpy.csv" % (path, number), table, fmt=fmt, delimiter=",",
               header=",".join(columns), comments="")


def convert_peer(path, lines):
    npts = int(re.search(r"NPTS=\s*(\d+)", lines[3]).group(1))
    dt = float(re.search(r"DT=\s*([0-9.]+)", lines[3]).group(1))
    values = read_fixed(lines[4:], 15, 5)[:npts]
    save(path, 1, ["time_s", "acceleration_g"], np.column_stack([np.arange(npts) * dt, values]),
         ["%%.%df" % decimals_of(dt), "%.9g"])


def convert_smc(path, lines):
    integers = read_fixed(lines[11:17], 10, 8)
    reals = read_fixed(lines[17:27], 15, 5)
    k = 27 + int(integers[15])
    count = int(integers[16])
    values = read_fixed(lines[k : k + math.ceil(count / 8)], 10, 8)[:count]
    columns = ["time_s", "acceleration_cm_s2"]
    if reals[1] == reals[0]:
        save(path, 1, columns, values.reshape(-1, 2), ["%.9g", "%.9g"])
    else:
        dt = 1 / reals[1]
        save(path, 1, columns, np.column_stack([np.arange(count) * dt, values]),
             ["%%.%df" % decimals_of(dt), "%.9g"])


def convert_spectra(path, lines):
    """Per channel: the periods' block, the Fourier block, then per damping its arrays."""
    for channel in channels_of(lines):
        periods = int(re.search(r"(\d+)\s+periods", channel[0]).group(1))
        f = next(k for k, line in enumerate(channel) if line.startswith("Fourier"))
        first = next(k for k, line in enumerate(channel) if re.fullmatch(r"[\s\d-]+", line))
        while re.fullmatch(r"[\s\d-]+", channel[first]):
            first += 1
        block_start = first + math.ceil(100 / 8) + 1
        rows = f - block_start
        columns = [read_fixed(channel[block_start:f], 10, 8)[:periods]]
        names = ["period_s", "fourier_amplitude_in_s"]
        k = f + 1
        columns.append(read_fixed(channel[k : k + rows], 10, 8)[:periods])
        k += rows
        while k < len(channel) and channel[k].startswith("Damping"):
            damping = "%.2f" % float(re.search(r"=\s*([0-9.]+?)\.?\s", channel[k]).group(1))
            arrays = channel[k].split("Data of")[1].split(":")[0].split(",")
            k += 1
            for name in arrays:
                columns.append(read_fixed(channel[k : k + rows], 10, 8)[:periods])
                names.append("%s_damping_%s" % (name.strip().lower(), damping))
                k += rows
        save(path, channel_number(channel), names, np.column_stack(columns),
             ["%.3f"] + ["%.3e"] * (len(columns) - 1))


def convert(path):
    lines = lines_of(path)
    if COSMOS_TEXT_LINES.search(lines[0]):
        return convert_cosmos(path, lines)
    if lines[0].startswith("PEER"):
        return convert_peer(path, lines)
    if re.match(r"\d (UN)?CORRECTED ACCELEROGRAM", lines[0]):
        return convert_smc(path, lines)
    if lines[0].startswith("Response"):
        return convert_spectra(path, lines)
    first = lines[0].strip().lower()
    channels = channels_of(lines)
    counted = any(COUNT_LINE.match(line) for line in channels[0])
    for channel in channels:
        number = channel_number(channel)
        if first.startswith("corrected accelerogram") or counted:
            write_counted(path, number, channel)
        else:
            units = RAW_UNITS.search("\n".join(channel))
            write_raw(path, number, channel, column_units(units.group(1)) if units else "")


def main():
    for path in sys.argv[1:]:
        convert(os.fspath(path))


if __name__ == "__main__":
    main()
