/*
 * Tests the catalog's CSV. catalog_line quotes and doubles quotes where needed, catalog_reader
 * reads back a header and written lines with either line end, and the reader stops at a row with
 * the wrong number of columns.
 */
#include "batch/catalog.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace cdmg2csv::batch {
namespace {

// A converted record. Its station keeps the run of blanks it has in a record, and its peaks are
// text as shown.
catalog_row converted_row() {
  catalog_row row;
  row.folder = "data/north";
  row.record = "89146";
  row.status = "ok";
  row.rows = "13192";
  row.summary.station = "Willow Creek                              CGS";
  row.summary.peaks[0] = {"77.649", "30.590"};
  row.summary.peaks[1] = {"-44.414", "30.575"};
  row.summary.peaks[2] = {"20.648", "30.590"};
  return row;
}

TEST(CatalogLine, QuotesWhatNeedsIt) {
  catalog_row failed;
  failed.folder = "data/a,b";
  failed.record = "say \"hi\"";
  failed.status = "failed";
  failed.reason = "s1-360.txt: fmt: read unexpected character";
  catalog_row odd = converted_row();
  odd.summary.station = "tab\there, \"quoted\"\rCR";
  odd.summary.rate_check = "header states 100 samples/s";
  struct line_case {
    const char* name;
    catalog_row row;
    std::string line;
  };
  // The station column is quoted even when empty (the "" in the failed line), while other fields
  // are quoted only for a comma or quote, which is doubled. The reason is the last column.
  const line_case cases[] = {
      {"converted", converted_row(),
       "data/north,89146,ok,13192,\"Willow Creek                              CGS\",77.649,30.590,"
       "-44.414,30.575,20.648,30.590,,,,,,"},
      {"failed, with a comma and quotes", failed,
       "\"data/a,b\",\"say \"\"hi\"\"\",failed,,\"\",,,,,,,,,,,,s1-360.txt: fmt: read unexpected "
       "character"},
      {"station with a quote and a carriage return", odd,
       "data/north,89146,ok,13192,\"tab\there, \"\"quoted\"\"\rCR\",77.649,30.590,-44.414,30.575,"
       "20.648,30.590,header states 100 samples/s,,,,,"},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line, catalog_line(c.row));
  }
}

// What the catalog writes, its reader reads back, header included, with
// either line end.
TEST(CatalogReader, ReadsBackWhatIsWritten) {
  catalog_row odd = converted_row();
  // A newline inside a quoted folder must survive being read back as one field, not end the row.
  odd.folder = "data/a,b\nc";
  odd.summary.station = "tab\there, \"quoted\"\rCR";
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    const std::string text =
        catalog_header() + eol + catalog_line(converted_row()) + eol + catalog_line(odd) + eol;
    // tmpfile can fail and return null, so the test stops rather than writing to nothing.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    std::fputs(text.c_str(), file);
    // Rewinding puts the reader at the header the file was just given.
    std::rewind(file);
    catalog_reader reader(file, catalog_columns());
    catalog_row row;
    for (const catalog_row& expected : {converted_row(), odd}) {
      ASSERT_TRUE(reader.next(row));
      // Comparing through catalog_line checks every column in its written form.
      EXPECT_EQ(catalog_line(expected), catalog_line(row));
    }
    // Past the two rows, next reports the end.
    EXPECT_FALSE(reader.next(row));
    std::fclose(file);
  }
}

TEST(CatalogReader, StopsAtARowOfTheWrongShape) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(nullptr, file);
  // Three columns where the catalog has many more, so next returns false instead of a row.
  std::fputs("a,b,c\n", file);
  std::rewind(file);
  catalog_reader reader(file, catalog_columns());
  catalog_row row;
  EXPECT_FALSE(reader.next(row));
  std::fclose(file);
}

}  // namespace
}  // namespace cdmg2csv::batch
