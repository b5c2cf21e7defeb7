#pragma once

// The kernel paths a test runs on: the portable kernels everywhere, and this
// processor's own where they are others.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kernels/kernels.h"

namespace cdmg2csv {

struct kernel_path {
  bool portable;
};

inline std::vector<kernel_path> kernel_paths() {
  use_portable_kernels(false);
  std::vector<kernel_path> paths = {{true}};
  if (std::string(kernels().name) != "portable") paths.push_back({false});
  return paths;
}

inline std::string kernel_path_name(const ::testing::TestParamInfo<kernel_path>& info) {
  use_portable_kernels(info.param.portable);
  std::string name = kernels().name;
  use_portable_kernels(false);
  return name;
}

/// A test run on each kernel path in turn.
class KernelPath : public ::testing::TestWithParam<kernel_path> {
 protected:
  void SetUp() override { use_portable_kernels(GetParam().portable); }
  void TearDown() override { use_portable_kernels(false); }
};

}  // namespace cdmg2csv
