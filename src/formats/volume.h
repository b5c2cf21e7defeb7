#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one model every reader yields and the writer takes: plain data, the
// same whatever layout the volume was read from. Texts that come from the
// file are views into the volume's own bytes (`volume::bytes`), which every
// copy of the volume shares, so a copy's views stay valid.

namespace cdmg2csv::volumes {

/// The layouts a reader exists for; `none` is a file that is no volume.
enum class volume_layout {
  none,  // not a volume: its first line names no layout
  v1,    // uncorrected: one acceleration series per channel, a count line each
  v2,    // corrected: acceleration, velocity and displacement, a count line each
  raw,   // analog: time/value pairs, no count line
  v0c,   // COSMOS raw: counts, one record per channel
  v1c,   // COSMOS uncorrected
  v2c,   // COSMOS corrected: acceleration, velocity and displacement, a record each
  smc,   // USGS SMC: one channel, at a stated rate or as time/value pairs
  at2,   // PEER acceleration: one channel
  vt2,   // PEER velocity
  dt2,   // PEER displacement
  v3,    // CSMIP spectra: per channel, periods, Fourier amplitudes and per damping response spectra
  v3c,   // COSMOS spectra: a record per channel, its arrays each after a line of count and format
};

enum class series_kind { acceleration, velocity, displacement };

/// A peak as the text header states it: decimal texts as written, with the
/// leading zero added (".079" is "0.079"); empty where the header says none.
struct stated_peak {
  std::string value;
  std::string units;       // as written after the value, e.g. "g" or "cm/sec/sec"
  std::string time;        // seconds
  std::string data_value;  // the value in the data's units, as the reader judges them
  bool magnitude = false;  // whether the value may be a magnitude, its sign not said
};

/// One series of samples: the field texts as written, trimmed of blanks.
struct data_series {
  series_kind kind = series_kind::acceleration;
  std::string quantity;          // a spectrum's name, e.g. "sa", "fourier_amplitude"; empty for
                                 // a time series, which is named by its kind
  std::string damping;           // a response spectrum's damping, e.g. "0.05"; empty where none
  std::string units_text;        // as written, e.g. "cm/sec2", "G/10"
  std::string units;             // the column spelling, e.g. "cm_s2", "g_10"
  int units_code = -1;           // the code a file states beside the units; -1 where none
  long long stated_points = -1;  // its count line's number; -1 where none
  std::size_t count_line = 0;    // 1-based line of its count line; 0 where none
  std::vector<std::string_view> fields;
  stated_peak peak;
};

/// A channel's identity in the networks' naming, where the file states it;
/// each empty where not.
struct channel_codes {
  std::string network;   // "CE", "NP"
  std::string station;   // "23837", "1795"
  std::string location;  // "--", "00"
  std::string channel;   // "HNE"
};

struct channel {
  int number = 0;           // as the header states it ("Chan N:")
  int station_channel = 0;  // the channel's number at the station ("Sta Chn: N"); 0 where none
  std::string orientation;  // e.g. "360 Deg", "UP"
  std::string location;     // after "Location:", else what the channel line says after
                            // the orientation
  std::optional<double> azimuth_deg;  // clockwise from north, where stated
  std::optional<bool> vertical;       // where the orientation says which
  channel_codes codes;
  long long stated_points = -1;  // "No. of Points" or "N points of ..."; -1 where none
  std::string dt_text;      // the step as the file states it, leading zero added; empty for pairs
  double dt = 0;            // the same as a number, for the sidecar only
  int dt_decimals = 0;      // decimals the step needs (0.020 needs 2)
  long long dt_scaled = 0;  // the step in units of 10^-dt_decimals s (0.005 is 5)
  std::vector<data_series> series;
  long long values_after = 0;           // values after the stated count, which are not converted
  std::vector<std::string_view> times;  // the file's own times, for time/value pairs;
                                        // the periods, for spectra
  bool spectra = false;                 // rows are periods, not times
  std::string filter_band;              // as written after "filtered with"; empty where none
  std::size_t first_line = 0;           // 1-based line where its text header begins
  std::vector<std::string_view> text_header;     // verbatim, without line ends
  std::vector<std::string_view> comments;        // verbatim, where the layout has comment lines
  std::vector<std::string_view> integer_header;  // fields as written, trimmed
  std::vector<std::string_view> real_header;     // fields as written, trimmed
  double unknown_integer = -999;                 // the header values that mean "not known"
  double unknown_real = -999;
};

struct volume {
  volume_layout layout = volume_layout::none;
  std::string source_name;  // the file's name, without its folder
  std::string station_number;
  std::string station_name;
  std::string latitude;        // as written, e.g. "40.941N"
  std::string longitude;       // as written, e.g. "123.633W"
  std::string instrument;      // as written, e.g. "Etna  s/n 2500"
  std::string event;           // the event as the header names it, where it does
  std::string record_number;   // a database's number of the record ("763" of "RSN763_..."), if any
  std::string start_time;      // as written after "Start time:" or "Trigger time:"
  std::string start_time_utc;  // ISO 8601, "2020-05-15T11:03:06.788Z", where stated fully
  std::optional<double> latitude_deg;   // north positive
  std::optional<double> longitude_deg;  // east positive
  std::optional<double> elevation_m;
  std::vector<channel> channels;
  std::shared_ptr<const std::string> bytes;  // the whole file, which the views point into
};

/// The number a channel's table is named after: its number at the station
/// where the header states it (files of one channel each restart at "Chan
/// 1"), else its number in the volume.
inline int table_number(const channel& c) {
  return c.station_channel > 0 ? c.station_channel : c.number;
}

/// "V1", "V2", "RAW", "V0C", "V1C" or "V2C"; "" for none.
std::string_view layout_name(volume_layout layout);
/// The family a layout belongs to: "CSMIP" or "COSMOS"; "" for none.
std::string_view family_name(volume_layout layout);
/// "acceleration", "velocity" or "displacement".
std::string_view kind_name(series_kind kind);
/// A series' name: its spectrum's quantity, else its kind's name.
std::string_view series_name(const data_series& s);

}  // namespace cdmg2csv::volumes
