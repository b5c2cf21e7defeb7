/*
 * Tests how worker requests and results are encoded and decoded. A request is one whole frame: a
 * head line that decode_request_head reads back, then the four names, one per line. Results for a
 * converted record and a failed one are encoded, decoded and encoded again, and must give the same
 * text. Malformed request heads and result texts must be refused.
 */
#include "batch/worker_protocol.h"

#include "workers/frames.h"

#include <gtest/gtest.h>

namespace cdmg2csv::batch {
namespace {

TEST(WorkerProtocol, RequestCarriesNamesAsCdmg2csvReadsThem) {
  record_request r;
  r.folder = "/data/a:b\tc";
  r.names[0] = "x 1:2-360.txt";
  r.names[1] = "x 1:2-090.txt";
  r.names[2] = "x 1:2-UP.txt";
  r.names[3] = "x 1:2.csv";
  const std::string request = encode_request(r);
  std::string_view framed = request;
  std::string_view frame;
  // The request must be exactly one whole frame and nothing else, so framed is left empty.
  ASSERT_EQ(workers::frame_state::whole, workers::take_frame(framed, frame));
  EXPECT_TRUE(framed.empty());
  const std::string text(frame);
  const std::size_t head_end = text.find('\n');
  // The names follow the head line unchanged, colons and spaces included.
  EXPECT_EQ("x 1:2-360.txt\nx 1:2-090.txt\nx 1:2-UP.txt\nx 1:2.csv\n", text.substr(head_end + 1));
  record_request back;
  ASSERT_TRUE(decode_request_head(text.substr(0, head_end), back));
  EXPECT_EQ(r.folder, back.folder);
  // Only the three component names are compared after decoding the head.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(r.names[c], back.names[c]);
  // Each of these malformed heads must make decode_request_head return false.
  for (const char* broken : {"", "x5:abcde", "r5:abc", "r1:a1:b1:c1:d1:eextra", "r-3:abc"}) {
    SCOPED_TRACE(broken);
    EXPECT_FALSE(decode_request_head(broken, back));
  }
}

TEST(WorkerProtocol, ResultsRoundTrip) {
  record_result converted;
  converted.converted = true;
  converted.rows = 13192;
  converted.summary.station = "a station\twith a tab";
  converted.summary.peaks[1] = {"-44.414", "30.575"};
  converted.summary.rate_check = "header states 100 samples/s";
  converted.summary.points[0] = "5616";
  converted.summary.length_check = "x zero-padded after 28.075 s";
  record_result failed;
  failed.reason = "/x: cannot enter the folder: No such file or directory";
  for (const record_result& r : {converted, failed}) {
    const std::string text = encode_result(r);
    record_result back;
    ASSERT_TRUE(decode_result(text, back));
    // Encoding the decoded result must give the same text again, so decoding drops nothing that
    // encoding writes.
    EXPECT_EQ(text, encode_result(back));
  }
  record_result back;
  // Each of these malformed result texts must be refused.
  EXPECT_FALSE(decode_result("ok\n0\n12", back));
  EXPECT_FALSE(decode_result("ok\n0\nx\t\t\t\t\t\t\t\t", back));
  EXPECT_FALSE(decode_result("ok\n0\n,,ok,x,\"\",,,,,,,,,,,,", back));
  EXPECT_FALSE(decode_result("ok\t,,ok,1,\"\",,,,,,,,,,,,", back));
  EXPECT_FALSE(decode_result("done\n0\n", back));
}

}  // namespace
}  // namespace cdmg2csv::batch
