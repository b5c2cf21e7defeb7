/*
 * Gives the registry one SMC reader whose two tests both look at the first line alone; is_smc cuts
 * the head down to that line. Reading is done by read_smc.
 */
#include "formats/smc/smc_readers.h"

#include "formats/smc/read_smc.h"
#include "formats/smc/smc_format.h"

namespace cdmg2csv::volumes::smc {
namespace {

bool is_smc(std::string_view head) {
  return is_smc_first_line(first_line(head));
}

const volume_reader family[] = {
    {volume_layout::smc, is_smc_first_line, is_smc, read_smc},
};

}  // namespace

std::span<const volume_reader> readers() {
  return family;
}

std::span<const std::string_view> file_endings() {
  return endings;
}

}  // namespace cdmg2csv::volumes::smc
