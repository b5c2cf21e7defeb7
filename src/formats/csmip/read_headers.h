#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// What every layout's channel opens with: a text header, an integer header
// (fields of 5 columns) and a real header (fields of 10), and the facts the
// text header states by their labels. Shared by the readers; the labels
// are matched ignoring case and runs of blanks, wherever the line has them.

namespace cdmg2csv::volumes::csmip {

/// Whether `line` is one of an integer header: whole numbers only.
bool is_integer_line(std::string_view line);

/// Reads a channel's text header (the lines up to the first line of whole
/// numbers) and integer header from lines[at] on, leaving `at` after them.
/// long_text_header where the text runs on past its most lines.
volume_error read_text_and_integers(const text_lines& lines, std::size_t& at, channel& c);

/// Reads a channel's three headers from lines[at] on: text lines up to the
/// first line of whole numbers, then the integer and the real header lines,
/// whose fields are cut by their width (so "5.0000000-999.00000" is two).
/// Leaves `at` on the first line after them. Sets the channel's first line,
/// text header and header fields, and the facts of `read_channel_facts`.
volume_error read_headers(const text_lines& lines, std::size_t& at, channel& c);

/// The facts of the channel's text header: its number and orientation
/// ("Chan  1: 360 Deg"), its number at the station ("Sta Chn: 4") and its
/// location ("Location: Freefield"), the points it states ("No. of Points =
/// 13200", or "12000 points of instrument-..."), the filter band.
/// no_channel_number when no channel line is there.
volume_error read_channel_facts(channel& c);

/// The station's facts from a channel's text header: number (or code),
/// coordinates and instrument from "Station No. 89146   40.941N, 123.633W
/// Etna  s/n 2500" or "Station Id. WLT     34.009N, 117.951W ...", its name
/// from the line before the channel line; the start time, wherever stated.
void read_station_facts(const channel& c, volume& v);

/// The peak a header line states after `label`: "Max  =   .079 g , at
/// 30.590 sec." or "Peak acceleration =  77.280  cm/sec/sec  at  30.585
/// sec.". Empty when no line of the text header has the label and a
/// decimal after it.
stated_peak find_stated_peak(const channel& c, std::string_view label);

/// The text after `label` on the first text header line that has it,
/// trimmed; empty where none.
std::string_view text_after_label(const channel& c, std::string_view label);

}  // namespace cdmg2csv::volumes::csmip
