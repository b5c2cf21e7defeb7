// What cdmg2csv-volumes and its workers say to each other: requests read
// back as sent, and answers in parts read into results, whole or cut short
// by the worker's end.

#include "volumes/volume_protocol.h"

#include <gtest/gtest.h>

namespace cdmg2csv::volumes {
namespace {

// A request as the worker reads it: the frame's text.
std::string unframed(const std::string& request) {
  std::string_view text = request;
  std::string_view frame;
  EXPECT_EQ(workers::take_frame(text, frame), workers::frame_state::whole);
  EXPECT_TRUE(text.empty());
  return std::string(frame);
}

TEST(volume_protocol, requests_read_back_as_sent) {
  const volume_request sent[] = {
      {false, "data/CE89146.V2", {}},
      {true, "in/event.zip", {}},
      {true, "in/ev\nent.zip", {{"in/ev\nent.zip/a.V2", {1, 2, 3}}, {"in/ev\nent.zip/b.V2", {4}}}},
  };
  for (const volume_request& r : sent) {
    SCOPED_TRACE(r.path);
    volume_request read;
    ASSERT_TRUE(read_request(unframed(request_text(r)), read));
    EXPECT_EQ(read.archive, r.archive);
    EXPECT_EQ(read.path, r.path);
    ASSERT_EQ(read.keep.size(), r.keep.size());
    for (std::size_t k = 0; k < r.keep.size(); ++k) {
      EXPECT_EQ(read.keep[k].shown, r.keep[k].shown);
      EXPECT_EQ(read.keep[k].tables, r.keep[k].tables);
    }
  }
  volume_request read;
  for (const char* broken : {"", "x/data", "z", "z5\nab", "z1\na1\nb1\nx"}) {
    SCOPED_TRACE(broken);
    EXPECT_FALSE(read_request(broken, read));
  }
}

volume_outcome converted(int channel, int station_channel) {
  volume_outcome o;
  channel_summary c;
  c.channel = channel;
  c.station_channel = station_channel;
  c.orientation = "360 Deg";
  c.points = 12000;
  c.dt = "0.005";
  c.check = "velocity: stated peak 3.155 at 30.650 s, found 3.1497670 at 30.650 s";
  o.channels.push_back(c);
  return o;
}

volume_outcome failed(const std::string& why) {
  volume_outcome o;
  o.failure = why;
  return o;
}

volume_outcome passed_over(const std::string& why) {
  volume_outcome o;
  o.passed_over = why;
  return o;
}

// An archive's answer: each volume started, then its result; the parent
// reads each as it was, in order.
TEST(volume_protocol, an_answer_in_parts_reads_back_as_its_results) {
  workers::worker_answer a;
  a.what = workers::worker_answer::kind::answered;
  a.parts = {started_part("t.zip/a.V2", "t/a.V2"),
             result_part("t.zip/a.V2", converted(1, 4)),
             started_part("t.zip/b.V2", "t/b.V2"),
             result_part("t.zip/b.V2", failed("b.V2:12: expected a number, found \"x\"")),
             result_part("t.zip/c.pdf", passed_over("not a volume")),
             kept_part("t.zip/d.V2")};
  const std::vector<shown_result> r = results_of("t.zip", a);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].path, "t.zip/a.V2");
  EXPECT_EQ(r[0].result.what, volume_result::kind::converted);
  ASSERT_EQ(r[0].result.channels.size(), 1u);
  EXPECT_EQ(r[0].result.channels[0].station_channel, 4);
  EXPECT_EQ(r[0].result.channels[0].check, converted(1, 4).channels[0].check);
  EXPECT_EQ(r[1].result.what, volume_result::kind::failed);
  EXPECT_EQ(r[1].result.reason, "b.V2:12: expected a number, found \"x\"");
  EXPECT_EQ(r[2].result.what, volume_result::kind::passed_over);
  EXPECT_EQ(r[3].result.what, volume_result::kind::kept);
  EXPECT_EQ(unfinished_stem(a), "");
}

// A worker that ends inside an archive: what it finished stands, the
// volume it was in is interrupted by a stop or failed by any other end (and
// then so is the rest of the archive), and its temporaries are to be
// removed by its stem.
TEST(volume_protocol, a_worker_ended_midway_leaves_what_it_finished) {
  constexpr auto batch_stop = workers::worker_answer::kind::stopped;
  for (const auto end : {batch_stop, workers::worker_answer::kind::ended}) {
    SCOPED_TRACE(static_cast<int>(end));
    workers::worker_answer a;
    a.what = end;
    a.reason = "the worker was killed by signal 9";
    a.parts = {started_part("t.zip/a.V2", "t/a.V2"), result_part("t.zip/a.V2", converted(1, 0)),
               started_part("t.zip/b.V2", "t/b.V2")};
    const std::vector<shown_result> r = results_of("t.zip", a);
    ASSERT_EQ(r.size(), end == batch_stop ? 2u : 3u);
    EXPECT_EQ(r[0].result.what, volume_result::kind::converted);
    EXPECT_EQ(r[1].path, "t.zip/b.V2");
    if (end == batch_stop) {
      EXPECT_EQ(r[1].result.what, volume_result::kind::interrupted);
    } else {
      EXPECT_EQ(r[1].result.what, volume_result::kind::failed);
      EXPECT_EQ(r[1].result.reason, "the worker was killed by signal 9");
      // The rest of the archive is said not to be converted.
      EXPECT_EQ(r[2].path, "t.zip");
      EXPECT_EQ(r[2].result.reason,
                "the worker ended inside it (the worker was killed by signal 9): its volumes "
                "after those listed were not converted");
    }
    EXPECT_EQ(unfinished_stem(a), "t/b.V2");
  }
  // Between two volumes: a stop leaves the rest unlisted; a request ended
  // before any began is one result named after it.
  workers::worker_answer between;
  between.what = workers::worker_answer::kind::stopped;
  between.parts = {started_part("t.zip/a.V2", "t/a.V2"),
                   result_part("t.zip/a.V2", converted(1, 0))};
  EXPECT_EQ(results_of("t.zip", between).size(), 1u);
  EXPECT_EQ(unfinished_stem(between), "");
  workers::worker_answer none;
  none.what = workers::worker_answer::kind::stopped;
  const std::vector<shown_result> r = results_of("t.zip", none);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].path, "t.zip");
  EXPECT_EQ(r[0].result.what, volume_result::kind::interrupted);
}

TEST(volume_protocol, an_answer_that_is_none_is_a_failure_of_the_request) {
  workers::worker_answer a;
  a.what = workers::worker_answer::kind::answered;
  a.parts = {"ok\nnot framed"};
  const std::vector<shown_result> r = results_of("t.zip", a);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].path, "t.zip");
  EXPECT_EQ(r[0].result.reason, "the worker answered what it should not");
}

}  // namespace
}  // namespace cdmg2csv::volumes
