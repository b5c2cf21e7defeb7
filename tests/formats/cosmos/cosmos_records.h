#pragma once

#include <map>
#include <string>
#include <vector>

// Small COSMOS records made to show one thing each: a text header of 13
// lines, 100 integers (10I8), 100 reals (5F15.6), a comment naming the
// channel, one data block of a few values and an end line, every value
// unknown (-999) but those a case sets.

namespace cdmg2csv::testing {

struct record_text {
  std::string first_line = "Corrected acceleration    (Format v01.20 with 13 text lines) Src: test";
  std::string unknown_line =
      "Values used when parameter or data value is unknown/unspecified:   -999, -999.0";
  std::map<int, std::string> integers = {{1, "2"}, {2, "1"}, {3, "4"}, {50, "4"}, {54, "90"}};
  std::map<int, std::string> reals = {{62, "5.000000"}, {64, "-3.500000"}, {65, "0.010000"}};
  std::string comment = "|<SCNL>23837.HNE.CE.--    <AUTH> 2018/08/29 14:56:15";
  std::string data_line =
      "       5 acceleration pts, approx    0 secs, units=cm/sec2(04),Format=(4F10.5)";
  std::vector<std::string> values = {"1.00000", "-2.00000", "-3.50000", "0.25000", "-.00010"};
  std::size_t per_line = 4;
  std::size_t width = 10;
  std::vector<std::string>
      body;  // where not empty, these lines instead of the data line and values
  std::string end_line = "End-of-data for Chan  4 acceleration";
  std::string line_end = "\n";
};

/// The record's text.
std::string text_of(const record_text& r);

}  // namespace cdmg2csv::testing
