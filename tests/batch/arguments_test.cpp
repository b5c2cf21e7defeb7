/*
 * Table-driven tests of parse_arguments. Accepted lines are checked for their job count, catalog
 * and resume flag, and the help, version and worker words for their request. Misused lines are
 * checked for the exact error text each one gets.
 */
#include "batch/arguments.h"

#include <gtest/gtest.h>

namespace cdmg2csv::batch {
namespace {

// Lets each case pass its words as a braced list.
parsed_arguments parse(std::vector<std::string_view> words) {
  return parse_arguments(words);
}

TEST(ParseArguments, AcceptedCommandLines) {
  struct accepted_case {
    std::vector<std::string_view> words;
    int jobs;
    std::string catalog;
    bool resume;
  };
  // A job count of 0 and an empty catalog are what the options hold when -j or --catalog is not
  // given.
  const accepted_case cases[] = {
      {{"data", "-360.txt", "-090.txt", "-UP.txt"}, 0, "", false},
      {{"-j", "4", "data", "-360.txt", "-090.txt", "-UP.txt"}, 4, "", false},
      {{"-j12", "--catalog", "c.csv", "--resume", "data", "-360.txt", "-090.txt", "-UP.txt"},
       12,
       "c.csv",
       true},
      {{"--catalog=c.csv", "data", "-360.txt", "-090.txt", "-UP.txt"}, 0, "c.csv", false},
      // Options may follow the four names; endings may look like options.
      {{"data", "-j", "-c", "--resume", "-j", "2"}, 2, "", false},
      {{"--", "-data", "-360.txt", "-090.txt", "-UP.txt"}, 0, "", false},
  };
  for (const accepted_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const parsed_arguments p = parse(c.words);
    // ASSERT stops a case that was not accepted and prints its error before the option fields are
    // read.
    ASSERT_EQ(request::convert, p.what) << p.error;
    EXPECT_EQ(c.jobs, p.options.jobs);
    EXPECT_EQ(c.catalog, p.options.catalog);
    EXPECT_EQ(c.resume, p.options.resume);
  }
  // The first four plain words are taken as the folder and endings even when they look like
  // options. Only after them are -j and 2 read as an option.
  const parsed_arguments p = parse({"data", "-j", "-c", "--resume", "-j", "2"});
  EXPECT_EQ("data", p.options.folder);
  EXPECT_EQ("-j", p.options.endings[0]);
  EXPECT_EQ("-c", p.options.endings[1]);
  EXPECT_EQ("--resume", p.options.endings[2]);
}

TEST(ParseArguments, Requests) {
  EXPECT_EQ(request::help, parse({"--help"}).what);
  // -h wins even after valid options.
  EXPECT_EQ(request::help, parse({"-j", "2", "-h"}).what);
  EXPECT_EQ(request::version, parse({"--version"}).what);
  // --worker alone is a request, but with other words it is an unknown option (last misuse case).
  EXPECT_EQ(request::worker, parse({"--worker"}).what);
}

TEST(ParseArguments, Misuse) {
  struct misuse_case {
    std::vector<std::string_view> words;
    std::string error;
  };
  // Too few words, too many words and no words at all give this same message.
  const std::string count = "takes a folder and three endings (see cdmg2csv-batch --help)";
  // 0 and 257 fall just outside the range. "-jx" has no number, and a trailing -j has no value,
  // yet all four give this one message.
  const std::string jobs = "-j takes a number of conversions from 1 to 256";
  const misuse_case cases[] = {
      {{}, count},
      {{"data", "-360.txt", "-090.txt"}, count},
      {{"data", "-360.txt", "-090.txt", "-UP.txt", "more"}, count},
      {{"data", "", "-090.txt", "-UP.txt"}, "the three endings must not be empty"},
      {{"data", "-360.txt", "-090.txt", "-360.txt"}, "the three endings must differ"},
      {{"-j", "0", "data", "a", "b", "c"}, jobs},
      {{"-j", "257", "data", "a", "b", "c"}, jobs},
      {{"-jx", "data", "a", "b", "c"}, jobs},
      {{"data", "a", "b", "c", "-j"}, jobs},
      {{"--catalog", "", "data", "a", "b", "c"}, "--catalog takes a file name"},
      {{"data", "a", "b", "c", "--catalog"}, "--catalog takes a file name"},
      {{"--resume", "data", "a", "b", "c"}, "--resume needs --catalog FILE"},
      {{"--fast", "data", "a", "b", "c"}, "unknown option --fast (see cdmg2csv-batch --help)"},
      {{"--worker", "data"}, "unknown option --worker (see cdmg2csv-batch --help)"},
  };
  for (const misuse_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const parsed_arguments p = parse(c.words);
    EXPECT_EQ(request::misuse, p.what);
    EXPECT_EQ(c.error, p.error);
  }
}

}  // namespace
}  // namespace cdmg2csv::batch
