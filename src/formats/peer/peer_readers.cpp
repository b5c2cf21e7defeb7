/*
 * Gives the registry three PEER readers, one per quantity. All three share the same first-line
 * test and the same read_peer. They differ only in their recognise test, which accepts a head that
 * is_peer takes and whose third line quantity_of reads as that reader's quantity.
 */
#include "formats/peer/peer_readers.h"

#include "formats/peer/peer_format.h"
#include "formats/peer/read_peer.h"

namespace cdmg2csv::volumes::peer {
namespace {

// Only the first word is tested here, so this alone cannot tell AT2, VT2 and DT2 apart; the
// recognise tests do that.
bool starts(std::string_view line) {
  return starts_with_word(line, first_word);
}

bool is_at2(std::string_view head) {
  return is_peer(head) && quantity_of(head) == series_kind::acceleration;
}

bool is_vt2(std::string_view head) {
  return is_peer(head) && quantity_of(head) == series_kind::velocity;
}

bool is_dt2(std::string_view head) {
  return is_peer(head) && quantity_of(head) == series_kind::displacement;
}

// The array is static, so the span that readers() returns over it stays valid for the life of the
// program.
const volume_reader family[] = {
    {volume_layout::at2, starts, is_at2, read_peer},
    {volume_layout::vt2, starts, is_vt2, read_peer},
    {volume_layout::dt2, starts, is_dt2, read_peer},
};

}  // namespace

std::span<const volume_reader> readers() {
  return family;
}

std::span<const std::string_view> file_endings() {
  return endings;
}

}  // namespace cdmg2csv::volumes::peer
