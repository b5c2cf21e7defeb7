// One table of columns writes a catalog's header and lines and reads them
// back; an older catalog, of other columns in another order, is read by its
// header's names.

#include "workers/csv_columns.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace cdmg2csv::workers {
namespace {

struct pet {
  std::string name;
  int legs = 0;
  std::string note;
};

constexpr csv_column<pet> pet_columns[] = {
    text_column<pet, [](pet& p) -> std::string& { return p.name; }>("name"),
    {"legs", [](const pet& p) { return std::to_string(p.legs); },
     [](pet& p, const std::string& t) {
       const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), p.legs);
       return ec == std::errc{} && end == t.data() + t.size();
     }},
    text_column<pet, [](pet& p) -> std::string& { return p.note; }>("note", true),
};

std::vector<pet> read_all(const std::string& text) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(nullptr, file);
  std::fputs(text.c_str(), file);
  std::rewind(file);
  csv_reader<pet> reader(file, pet_columns);
  std::vector<pet> pets;
  for (pet p; reader.next(p);) pets.push_back(p);
  std::fclose(file);
  return pets;
}

std::string line_of(const pet& p) {
  return csv_line<pet>(pet_columns, p);
}

TEST(CsvColumns, HeaderAndLinesFollowTheTable) {
  EXPECT_EQ("name,legs,note", csv_header<pet>(pet_columns));
  EXPECT_EQ("\"a,b\",4,\"\"", line_of({"a,b", 4, ""}));
  EXPECT_EQ("cat,4,\"says \"\"no\"\"\"", line_of({"cat", 4, "says \"no\""}));
}

TEST(CsvColumns, WhatIsWrittenIsReadBack) {
  const std::vector<pet> pets = {{"a,b\nc", 4, "x"}, {"ant", 6, ""}};
  std::string text = csv_header<pet>(pet_columns) + "\r\n";
  for (const pet& p : pets) text += line_of(p) + "\r\n";
  const std::vector<pet> read = read_all(text);
  ASSERT_EQ(pets.size(), read.size());
  for (std::size_t k = 0; k < pets.size(); ++k) EXPECT_EQ(line_of(pets[k]), line_of(read[k]));
}

// Columns by name: one it does not know is skipped, one it lacks stays
// empty, whatever their order.
TEST(CsvColumns, AnOlderCatalogIsReadByItsHeadersNames) {
  const std::vector<pet> read = read_all("legs,colour,name\n4,grey,cat\n2,blue,bird\n");
  ASSERT_EQ(2u, read.size());
  EXPECT_EQ("cat,4,\"\"", line_of(read[0]));
  EXPECT_EQ("bird,2,\"\"", line_of(read[1]));
}

// A row with a field that is no value is passed over; one of another number
// of fields ends the reading, as a catalog cut short would.
TEST(CsvColumns, ARowThatIsNoRowIsNotRead) {
  const std::vector<pet> read = read_all("name,legs\ndog,four\nbird,2\nworm\nant,6\n");
  ASSERT_EQ(1u, read.size());
  EXPECT_EQ("bird,2,\"\"", line_of(read[0]));
}

}  // namespace
}  // namespace cdmg2csv::workers
